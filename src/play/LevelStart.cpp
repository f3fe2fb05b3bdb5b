// Level start and life start.
#include "play/LevelStart.h"

namespace sneer {
namespace {

constexpr int kPlayerStart = 2;
// Enemies start on a cell with both coordinates in 4..8, the 5 x 5 block in the middle.
constexpr int kEnemyStartFrom = 4;
constexpr int kEnemyStartSpan = 5;

bool CanStartEnemy(CellCode code) {
    return code != CellCode::Wall && code != CellCode::Player && code != CellCode::FakeWall;
}

// Draws cells until one may hold an enemy. It always ends: every built-in block holds at least
// four cells that are neither wall nor fake wall, play never makes one of them a wall, and no
// Player mark lies in the block at a life start.
void PlaceEnemy(Game& game, int i) {
    GameState& s = game.state;
    int x = 0;
    int y = 0;
    do {
        x = RandomInt(game.random, kEnemyStartSpan, kEnemyStartFrom);
        y = RandomInt(game.random, kEnemyStartSpan, kEnemyStartFrom);
    } while (!CanStartEnemy(s.cell(x, y)));
    s.enemyX[i] = x;
    s.enemyY[i] = y;
    s.enemyNextX[i] = x;
    s.enemyNextY[i] = y;
    // Whatever the cell holds: the first step of the life puts a dollar into every start cell,
    // so a level can gain a dollar after a death.
    s.enemyUnder[i] = CellCode::Dollar;
}

void SetUpScreen(Game& game) {
    TextConsole& console = game.console;
    if (game.state.colourMonitor == 0) console.SetColour(0, 7);
    if (game.state.colourMonitor == 1) {
        console.SetColour(15, 3);
        // Coming from the 80-column title screen this switches the width, which resets the colours
        // to 7 on 0: the first life of a game is played on black. Every later life finds 40
        // columns, keeps 15 on 3 and is cleared to cyan.
        console.SetTextWidth(40);
    }
    console.ClearScreen();
}

}  // namespace

Step StartLevel(Game& game) {
    GameState& s = game.state;
    ++s.levelCount;
    s.level = s.levelCount;
    // Past the built-in levels each level is drawn at random; the same may come twice in a row.
    if (s.levelCount > s.levelTotal) s.level = RandomInt(game.random, s.levelTotal, 1);
    s.moveCount = 0;
    s.activeEnemies = s.enemiesPerLevel;
    ReloadLevelData(s);
    if (s.hiddenMode == 1) RemoveAllDollars(s);
    return Step::StartLife;
}

Step StartLife(Game& game) {
    GameState& s = game.state;
    s.playerX = kPlayerStart;
    s.playerY = kPlayerStart;
    s.targetX = s.playerX;
    s.targetY = s.playerY;
    // Every slot, not only those in play; the grid is not marked meanwhile, so slots may share a
    // start cell.
    for (int i = 1; i < kEnemySlots; ++i) PlaceEnemy(game, i);
    SetUpScreen(game);
    return Step::PlayTurn;
}

}  // namespace sneer
