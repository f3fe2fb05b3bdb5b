// A game on a headless console for tests of play: fake clock, scripted terminal, recording tone
// output and fixed random fractions. A fresh rig has level 1 loaded and in play at level count 1,
// three lives, the player on (2, 2), no enemy in play and a cleared 40-column screen. Its tones
// are recorded, or go to an output the test gives it.
// The random fractions go round every cell of the enemies' start block.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "console/TextConsole.h"
#include "play/Game.h"
#include "state/GameState.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FixedFractions.h"
#include "tests/support/RecordingToneOutput.h"
#include "tests/support/ScriptedTerminal.h"

namespace sneer::testing {

struct XY {
    int x;
    int y;
    friend bool operator==(const XY&, const XY&) = default;
};

// Fractions that give every cell of the enemies' start block x, y 4..8 in turn, x drawn before y,
// so a placement always comes to a free cell.
inline std::vector<double> EveryStartCell() {
    std::vector<double> fractions;
    for (int x = 4; x <= 8; ++x)
        for (int y = 4; y <= 8; ++y) {
            fractions.push_back(FractionFor(x, 5, 4));
            fractions.push_back(FractionFor(y, 5, 4));
        }
    return fractions;
}

struct PlayRig {
    FakeClock clock;
    ScriptedTerminal terminal{clock};
    RecordingToneOutput tones{clock};
    // What the console sounds its tones through: the recording above, unless the rig was given
    // another output (the real one).
    ToneOutput& toneOutput;
    TextConsole console{terminal, clock, toneOutput};
    GameState state;
    FixedFractions random{EveryStartCell()};
    Game game{state, console, random};

    PlayRig() : PlayRig(tones) {}
    explicit PlayRig(ToneOutput& output) : toneOutput(output) {
        CreateTileTable(state);
        ReloadLevelData(state);
        state.level = 1;
        state.levelCount = 1;
        state.lives = 3;
        state.activeEnemies = 0;
        PutPlayer(2, 2);
        console.SetTextWidth(40);
        console.ClearScreen();
    }

    // Plays level `level` as the level in play, at the same level count.
    void PlayLevel(int level) {
        state.level = level;
        state.levelCount = level;
    }

    void PutPlayer(int x, int y) {
        state.playerX = state.targetX = x;
        state.playerY = state.targetY = y;
    }

    // Puts enemy slot `slot` in play on (x, y), standing on `under`; the grid is left as it is.
    void PutEnemy(int slot, int x, int y, CellCode under = CellCode::Empty) {
        state.enemyX[slot] = state.enemyNextX[slot] = x;
        state.enemyY[slot] = state.enemyNextY[slot] = y;
        state.enemyUnder[slot] = under;
        if (state.activeEnemies < slot) state.activeEnemies = slot;
    }

    // Empties every dollar of the level in play except those on the given cells.
    void KeepOnlyDollars(std::initializer_list<XY> kept) {
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 10; ++y) {
                bool keep = false;
                for (XY cell : kept) keep = keep || (cell.x == x && cell.y == y);
                if (!keep && state.cell(x, y) == CellCode::Dollar)
                    state.cell(x, y) = CellCode::Empty;
            }
    }

    // Makes every cell of the level in play inside the border Empty.
    void EmptyInside() {
        for (int x = 2; x <= 9; ++x)
            for (int y = 2; y <= 9; ++y) state.cell(x, y) = CellCode::Empty;
    }

    // Keys typed now; they wait in the console's queue until polled.
    void Type(std::string keys) { terminal.type(std::move(keys)); }

    XY player() const { return {state.playerX, state.playerY}; }
    XY enemy(int slot) const { return {state.enemyX[slot], state.enemyY[slot]}; }
    CellCode at(int x, int y) const { return state.cell(x, y); }
};

}  // namespace sneer::testing
