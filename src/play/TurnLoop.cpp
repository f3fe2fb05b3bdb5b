// One turn of play, with its key wait and the dollar count.
#include "play/TurnLoop.h"

#include <array>
#include <string_view>

#include "play/BoardView.h"
#include "play/Enemies.h"
#include "play/Timing.h"

namespace sneer {
namespace {

struct Direction {
    std::string_view key;
    int dx;
    int dy;
};

// Laid out as on a numeric keypad; y grows downwards. Each key text is compared whole, so "5",
// capitals and the two-character texts of arrows match none.
constexpr std::array<Direction, 8> kDirections = {{
    {"4", -1, 0},
    {"7", -1, -1},
    {"8", 0, -1},
    {"9", 1, -1},
    {"6", 1, 0},
    {"3", 1, 1},
    {"2", 0, 1},
    {"1", -1, 1},
}};

void MarkPlayerAndEnemies(GameState& s) {
    s.cell(s.playerX, s.playerY) = CellCode::Player;
    // An enemy's mark replaces whatever the cell holds, the Player mark too; what the enemy stands
    // on is kept in enemyUnder, not in the grid.
    for (int i = 1; i <= s.activeEnemies; ++i) s.cell(s.enemyX[i], s.enemyY[i]) = CellCode::Enemy;
}

bool EnemyOnPlayer(const GameState& s) {
    for (int i = 1; i <= s.activeEnemies; ++i)
        if (s.enemyX[i] == s.playerX && s.enemyY[i] == s.playerY) return true;
    return false;
}

void AimAtKey(GameState& s) {
    for (const Direction& direction : kDirections) {
        if (s.lastKey == direction.key) {
            s.targetX = s.playerX + direction.dx;
            s.targetY = s.playerY + direction.dy;
            return;
        }
    }
}

// A target on the border lands one cell in from the far side. The landing cell is not tested:
// every opening of the built-in mazes leads onto a dollar or a fake wall.
void WrapTarget(GameState& s) {
    if (s.targetX == 1) s.targetX = s.mapWidth - 1;
    if (s.targetY == 1) s.targetY = s.mapHeight - 1;
    if (s.targetX == s.mapWidth) s.targetX = 2;
    if (s.targetY == s.mapHeight) s.targetY = 2;
}

void ScoreTarget(GameState& s) {
    if (s.cell(s.targetX, s.targetY) != CellCode::Dollar) return;
    s.score += 10;
    if (s.score % 1000 == 0) ++s.lives;
}

}  // namespace

void WaitForKey(Game& game) {
    // turnPolls polls of kPollDuration each; the wait ends at once when a key is queued, and
    // sets lastKey to "" when none comes, so a key of an earlier turn never survives.
    const int polls = game.state.turnPolls;
    game.state.lastKey = game.console.WaitKeyFor(polls * kPollDuration);
}

void CountDollars(Game& game) {
    GameState& s = game.state;
    s.dollarsLeft = 0;
    // A dollar under an Enemy mark is not counted: the mark covers it until the enemy steps.
    for (int x = 1; x <= s.mapWidth; ++x)
        for (int y = 1; y <= s.mapHeight; ++y)
            if (s.cell(x, y) == CellCode::Dollar) ++s.dollarsLeft;
}

Step PlayTurn(Game& game) {
    GameState& s = game.state;
    // Once the console has ended every wait returns at once; going on would spin.
    if (game.console.ended()) return Step::Ended;

    MarkPlayerAndEnemies(s);
    DrawBoard(game);

    // The catch comes before the key: an enemy that reached the player's cell last turn, or a
    // player who landed on an enemy through a tunnel, loses the life whatever is typed now.
    // The target still equals the player's cell, which is the enemy's.
    if (EnemyOnPlayer(s)) return Step::LoseLife;

    WaitForKey(game);
    AimAtKey(s);
    if (s.lastKey == "q") return Step::TitleScreen;

    // The marks of this turn's start count, even when the enemy would step away this turn.
    if (s.cell(s.targetX, s.targetY) == CellCode::Enemy) return Step::LoseLife;

    // A wall bump costs no time: the turn starts over without counting, and the enemies do not
    // step, however often the player bumps.
    if (s.cell(s.targetX, s.targetY) == CellCode::Wall) {
        s.targetX = s.playerX;
        s.targetY = s.playerY;
        return Step::PlayTurn;
    }

    WrapTarget(s);

    // The player has not moved yet, so the enemies step towards the cell the player stood on.
    if (s.moveCount % s.enemyPace == 0) MoveEnemies(game);

    ScoreTarget(s);

    // The player still stands on the old cell and the target's dollar is still in the grid, so
    // the last dollar is counted in the turn that scores it: the level ends one turn later.
    CountDollars(game);
    if (s.hiddenMode == 0 && s.dollarsLeft == 0) return Step::StartLevel;

    // The cell entered becomes Player at the next turn's marking, which removes its dollar or
    // opens its fake wall.
    s.cell(s.playerX, s.playerY) = CellCode::Empty;
    s.playerX = s.targetX;
    s.playerY = s.targetY;
    ++s.moveCount;
    return Step::PlayTurn;
}

}  // namespace sneer
