// Losing a life and the game over: the tones, the emptied cells, the redraw, "Game Over" on the
// bottom row and the key that answers it. Coordinates: maze cells; screen rows/columns.
#include <gtest/gtest.h>

#include <string>

#include "play/Death.h"
#include "tests/support/PlayRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer {
namespace {

using testing::PlayRig;
using testing::RecordingToneOutput;
using testing::XY;

// The turn loop's hand-over: the marks of the turn are in the grid and the target is the cell
// of the enemy that caused the death.
void Arrange(PlayRig& rig, XY enemy) {
    rig.PutEnemy(1, enemy.x, enemy.y, CellCode::Dollar);
    rig.state.cell(2, 2) = CellCode::Player;
    rig.state.cell(enemy.x, enemy.y) = CellCode::Enemy;
    rig.state.targetX = enemy.x;
    rig.state.targetY = enemy.y;
}

TEST(LoseLife, BothWaysOfDyingSoundTheTonesAndEmptyTheCells) {
    struct Case {
        const char* name;
        XY enemy;
        std::string playerRow;  // screen row 13, columns 13..18: the cells (2, 2) and (3, 2)
    };
    const Case cases[] = {{"caught on the player's cell", {2, 2}, "    $ "},
                          {"walked into the enemy", {3, 2}, "      "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.state.moveCount = 9;
        rig.state.score = 40;
        Arrange(rig, c.enemy);
        GameState before = rig.state;

        EXPECT_EQ(LoseLife(rig.game), Step::StartLife);

        auto tones = rig.tones.of(RecordingToneOutput::Kind::Queue);
        ASSERT_EQ(tones.size(), 10u);
        for (std::size_t i = 0; i < tones.size(); ++i) {
            EXPECT_EQ(tones[i].toneHz, i % 2 == 0 ? 100 : 50) << i;
            EXPECT_EQ(tones[i].steps, 33) << i;
        }
        // Only the two cells change; the dollar the enemy stood on is lost with its cell.
        before.levelGrid[1][2][2] = CellCode::Empty;
        before.levelGrid[1][c.enemy.x][c.enemy.y] = CellCode::Empty;
        EXPECT_EQ(rig.state.levelGrid, before.levelGrid);
        EXPECT_EQ(rig.state.lives, 2);
        EXPECT_EQ(rig.state.moveCount, 9);
        EXPECT_EQ(rig.state.score, 40);

        // The redraw shows neither face, and still the spare lives of before the death.
        const Screen& screen = rig.console.screen();
        EXPECT_EQ(testing::Row(screen, 12).substr(12, 6), "      ");
        EXPECT_EQ(testing::Row(screen, 13).substr(12, 6), c.playerRow);
        EXPECT_EQ(testing::Block(screen, 23, 23), "\x01  \x01");
        EXPECT_EQ(screen.cursorRow, 25);
        EXPECT_EQ(screen.cursorColumn, 1);
    }
}

TEST(LoseLife, OtherEnemiesKeepTheirMarks) {
    PlayRig rig;
    Arrange(rig, {3, 2});
    rig.PutEnemy(2, 5, 5);
    rig.state.cell(5, 5) = CellCode::Enemy;
    LoseLife(rig.game);
    EXPECT_EQ(rig.at(3, 2), CellCode::Empty);
    EXPECT_EQ(rig.at(5, 5), CellCode::Enemy);
}

TEST(LoseLife, GameOverWaitsForAKeyAndCOnlyKeepsTheLevel) {
    struct Case {
        const char* name;
        int colourMonitor;
        int levelCount;
        std::string key;
        Nanos typedAfter;  // from the moment the death begins
        int startLevel;
    };
    const Nanos duringTones = std::chrono::milliseconds(100);
    const Nanos later = std::chrono::seconds(30);
    const Case cases[] = {
        {"c in level 4", 1, 4, "c", later, 4},
        {"C is not c", 1, 4, "C", later, 2},
        {"any other key", 1, 4, "x", later, 2},
        {"c past the tenth level", 1, 13, "c", later, 13},
        {"Enter past the tenth level", 1, 13, "\r", later, 2},
        {"c typed during the tones", 1, 4, "c", duringTones, 4},
        {"c typed before the death", 1, 4, "c", Nanos::zero(), 4},
        {"monochrome", 0, 4, "c", later, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.state.colourMonitor = c.colourMonitor;
        if (c.colourMonitor == 0) rig.console.SetTextWidth(80);
        rig.state.lives = 1;
        rig.state.levelCount = c.levelCount;
        rig.state.startLevel = 2;
        rig.state.score = 250;
        Arrange(rig, {3, 2});
        rig.terminal.typeAt(rig.clock.now() + c.typedAfter, c.key);

        EXPECT_EQ(LoseLife(rig.game), Step::TitleScreen);
        EXPECT_EQ(rig.state.lives, 0);
        EXPECT_EQ(rig.state.startLevel, c.startLevel);
        EXPECT_EQ(rig.state.score, 250);

        // The frame shown while waiting: "Game Over" on row 25 in the status colours, beside
        // the board and status lines, which have not scrolled.
        const Screen& shown = rig.terminal.lastFrame;
        std::string markers = c.levelCount <= 10 ? "$ $ $ $" : "";
        EXPECT_EQ(testing::Block(shown, 22, 25), markers + "\n\n" + "Score: 250\nGame Over");
        EXPECT_EQ(testing::Row(shown, 13).substr(9, 3), "\xB2\xB2\xB2");
        const Cell& letter = shown.at(25, 1);
        EXPECT_EQ(letter.fg, c.colourMonitor ? 15 : 0);
        EXPECT_EQ(letter.bg, c.colourMonitor ? 3 : 7);
        // Then the screen is cleared for the title screen.
        EXPECT_EQ(testing::Block(rig.console.screen(), 1, 25), std::string(24, '\n'));
    }
}

}  // namespace
}  // namespace sneer
