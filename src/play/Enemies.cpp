// Enemy movement. Each enemy looks only at the player's cell and steps straight at it,
// diagonally while both coordinates differ; walls and fake walls stop it and there is no detour.
#include "play/Enemies.h"

namespace sneer {
namespace {

// One cell from `from` towards `to`, or none when they are equal.
int StepTowards(int from, int to) {
    if (from > to) return from - 1;
    if (from < to) return from + 1;
    return from;
}

bool StopsEnemies(CellCode code) { return code == CellCode::Wall || code == CellCode::FakeWall; }

void MoveEnemy(GameState& s, int i) {
    s.enemyNextX[i] = StepTowards(s.enemyX[i], s.playerX);
    s.enemyNextY[i] = StepTowards(s.enemyY[i], s.playerY);
    // A blocked diagonal is not replaced by a step along one axis: the enemy stays and tries the
    // same cell again next time.
    if (StopsEnemies(s.cell(s.enemyNextX[i], s.enemyNextY[i]))) {
        s.enemyNextX[i] = s.enemyX[i];
        s.enemyNextY[i] = s.enemyY[i];
    }
    // Leave: put back what the mark covered. A blocked enemy then reads back what it just wrote.
    s.cell(s.enemyX[i], s.enemyY[i]) = s.enemyUnder[i];
    CellCode under = s.cell(s.enemyNextX[i], s.enemyNextY[i]);
    // Only floor and dollars are remembered: a Player, Enemy or Tunnel cell is put back as floor.
    s.enemyUnder[i] = under == CellCode::Dollar ? CellCode::Dollar : CellCode::Empty;
    s.enemyX[i] = s.enemyNextX[i];
    s.enemyY[i] = s.enemyNextY[i];
}

}  // namespace

void MoveEnemies(Game& game) {
    GameState& s = game.state;
    // The number of slots is taken once, when the step begins.
    const int slots = s.activeEnemies;
    for (int i = 1; i <= slots; ++i) MoveEnemy(s, i);
}

}  // namespace sneer
