// The death sequence in its order: the tones, the two cells emptied, the redraw, the life taken,
// and at the last life the game-over wait and its "c". Maze cells count x as the column and y
// as the row, 1..10.
#include "play/Death.h"

#include <string>

#include "play/BoardView.h"

namespace sneer {
namespace {

constexpr int kDeathTonePairs = 5;
constexpr int kHighToneHz = 100;
constexpr int kLowToneHz = 50;
constexpr int kDeathToneTicks = 1;

// Ten tones alternating 100 and 50 Hz; the console holds the game up only as far as its tone
// queue needs, so the last tones sound while play goes on.
void SoundDeathTones(TextConsole& console) {
    for (int i = 0; i < kDeathTonePairs; ++i) {
        console.PlayTone(kHighToneHz, kDeathToneTicks);
        console.PlayTone(kLowToneHz, kDeathToneTicks);
    }
}

// Waits for any key; a key typed earlier and still queued answers at once. Only "c" exactly
// keeps the level reached for the next game; every other key, "C" too, leaves startLevel alone.
void GameOver(Game& game) {
    GameState& s = game.state;
    // In the status colours DrawBoard left, and without a line break, so row 25 does not scroll.
    game.console.PrintText("Game Over");
    std::string key = game.console.WaitAnyKey();
    if (key == "c") s.startLevel = s.levelCount;
    game.console.ClearScreen();
}

}  // namespace

Step LoseLife(Game& game) {
    GameState& s = game.state;
    SoundDeathTones(game.console);
    s.cell(s.playerX, s.playerY) = CellCode::Empty;
    // After a catch this is the player's own cell; after a walk into an enemy it is the enemy's,
    // and a dollar the enemy stood on is lost with it. Other enemies' marks stay in the grid:
    // they are drawn, count as enemies until an enemy steps over them, and the next life start
    // places every enemy anew.
    s.cell(s.targetX, s.targetY) = CellCode::Empty;
    // The spare lives drawn now still show the life being lost.
    DrawBoard(game);
    game.console.MoveCursor(25, 1);
    --s.lives;
    if (s.lives > 0) return Step::StartLife;
    GameOver(game);
    return Step::TitleScreen;
}

}  // namespace sneer
