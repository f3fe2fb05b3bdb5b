// Enemy steps on a maze emptied inside its border, with walls, fake walls, dollars and marks put
// where each case needs them.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "play/Enemies.h"
#include "tests/support/PlayRig.h"

namespace sneer {
namespace {

using testing::PlayRig;
using testing::XY;

// Drives MoveEnemies step by step and checks where the enemies end and what the grid holds. A
// StepCase places slot 1, the player and some cells on an emptied maze, and EnemyStep compares
// position, next position, remembered content and grid after one step. The cases pin down this
// rule: an enemy writes enemyUnder back to its cell, moves one cell closer on each axis that
// differs unless a wall or fake wall is there, and remembers the new cell as dollar or floor. The
// step does not draw the enemy's mark. Further tests cover repeated steps, slot order and slots
// out of play.
struct StepCase {
    const char* name = "";
    XY enemy{5, 5};
    // Goes into enemyUnder. The step writes it to the enemy's cell whatever the grid shows there,
    // so with Dollar here (5, 5) turns into a dollar even if no enemy mark was on it.
    CellCode under = CellCode::Empty;
    XY player{7, 7};
    std::vector<std::pair<XY, CellCode>> cells{};  // put into the grid first
    XY expectedEnemy{5, 5};
    CellCode expectedUnder = CellCode::Empty;
    std::vector<std::pair<XY, CellCode>> expectedCells{};
};

// Fields left out keep the StepCase defaults. The offset to the player is cut to one cell per
// axis: a player at (2, 3) is (-3, -2) away and gives (4, 4), one at (5, 9) is (0, 4) away and
// gives (5, 6).
const StepCase kStepCases[] = {
    {.name = "diagonal", .expectedEnemy = {6, 6}, .expectedCells = {{{5, 5}, CellCode::Empty}}},
    {.name = "up and left", .player = {2, 3}, .expectedEnemy = {4, 4}},
    {.name = "along the player's column", .player = {5, 9}, .expectedEnemy = {5, 6}},
    {.name = "along the player's row", .player = {2, 5}, .expectedEnemy = {4, 5}},
    {.name = "already on the player's cell, it stays", .player = {5, 5}, .expectedEnemy = {5, 5}},
    {.name = "a wall stops a diagonal step and nothing slides past it",
     .cells = {{{6, 6}, CellCode::Wall}},
     .expectedEnemy = {5, 5},
     .expectedCells = {{{6, 6}, CellCode::Wall},
                       {{6, 5}, CellCode::Empty},
                       {{5, 6}, CellCode::Empty}}},
    {.name = "a fake wall stops it like a wall",
     .cells = {{{6, 6}, CellCode::FakeWall}},
     .expectedEnemy = {5, 5},
     .expectedCells = {{{6, 6}, CellCode::FakeWall}}},
    {.name = "a wall stops a straight step",
     .player = {5, 8},
     .cells = {{{5, 6}, CellCode::Wall}},
     .expectedEnemy = {5, 5}},
    {.name = "stepping onto a dollar remembers it and leaves it in view until the next marking",
     .cells = {{{6, 6}, CellCode::Dollar}},
     .expectedEnemy = {6, 6},
     .expectedUnder = CellCode::Dollar,
     .expectedCells = {{{6, 6}, CellCode::Dollar}}},
    {.name = "stepping off a dollar puts it back",
     .under = CellCode::Dollar,
     .cells = {{{5, 5}, CellCode::Enemy}},
     .expectedEnemy = {6, 6},
     .expectedCells = {{{5, 5}, CellCode::Dollar}}},
    {.name = "a blocked enemy puts its dollar back and remembers it again",
     .under = CellCode::Dollar,
     .cells = {{{5, 5}, CellCode::Enemy}, {{6, 6}, CellCode::Wall}},
     .expectedEnemy = {5, 5},
     .expectedUnder = CellCode::Dollar,
     .expectedCells = {{{5, 5}, CellCode::Dollar}}},
    {.name = "a start cell gains a dollar with the first step of a life",
     .under = CellCode::Dollar,
     .expectedEnemy = {6, 6},
     .expectedCells = {{{5, 5}, CellCode::Dollar}}},
    {.name = "the player's cell is remembered as floor",
     .player = {6, 6},
     .cells = {{{6, 6}, CellCode::Player}},
     .expectedEnemy = {6, 6}},
    {.name = "another enemy's mark is remembered as floor",
     .cells = {{{6, 6}, CellCode::Enemy}},
     .expectedEnemy = {6, 6},
     .expectedCells = {{{6, 6}, CellCode::Enemy}}},
    {.name = "a tunnel is remembered as floor",
     .cells = {{{6, 6}, CellCode::Tunnel}},
     .expectedEnemy = {6, 6}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StepCase.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class EnemyStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(EnemyStep, Case) {
    const StepCase& c = GetParam();
    SCOPED_TRACE(c.name);
    PlayRig rig;
    rig.EmptyInside();
    for (const auto& [cell, code] : c.cells) rig.state.cell(cell.x, cell.y) = code;
    rig.PutPlayer(c.player.x, c.player.y);
    rig.PutEnemy(1, c.enemy.x, c.enemy.y, c.under);

    MoveEnemies(rig.game);

    EXPECT_EQ(rig.enemy(1), c.expectedEnemy);
    // A refused step must reset the next position too, or the wall's cell would be left in it. The
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ((XY{rig.state.enemyNextX[1], rig.state.enemyNextY[1]}), c.expectedEnemy);
    EXPECT_EQ(rig.state.enemyUnder[1], c.expectedUnder);
    for (const auto& [cell, code] : c.expectedCells) {
        EXPECT_EQ(rig.at(cell.x, cell.y), code) << "(" << cell.x << ", " << cell.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyStep, ::testing::ValuesIn(kStepCases));

// Each of the five steps aims at (6, 6) again, since the player at (8, 8) stays diagonal to (5,
// 5); a blocked enemy picks no way round.
TEST(Enemies, KeepTryingTheBlockedCellWhileThePlayerStaysBeyondIt) {
    PlayRig rig;
    rig.EmptyInside();
    rig.state.cell(6, 6) = CellCode::Wall;
    rig.PutPlayer(8, 8);
    rig.PutEnemy(1, 5, 5);
    for (int step = 0; step < 5; ++step) MoveEnemies(rig.game);
    EXPECT_EQ(rig.enemy(1), (XY{5, 5}));
}

TEST(Enemies, SlotsStepInOrderEachSeeingTheGridTheOnesBeforeLeft) {
    PlayRig rig;
    rig.EmptyInside();
    rig.PutPlayer(7, 7);
    // Slot 1 steps into slot 2's marked cell before slot 2 leaves it; slot 2 then puts its
    // dollar back under slot 1, which remembers floor.
    rig.PutEnemy(1, 5, 5);
    rig.PutEnemy(2, 6, 6, CellCode::Dollar);
    rig.state.cell(5, 5) = CellCode::Enemy;
    rig.state.cell(6, 6) = CellCode::Enemy;
    MoveEnemies(rig.game);
    EXPECT_EQ(rig.enemy(1), (XY{6, 6}));
    EXPECT_EQ(rig.state.enemyUnder[1], CellCode::Empty);
    EXPECT_EQ(rig.enemy(2), (XY{7, 7}));
    EXPECT_EQ(rig.at(6, 6), CellCode::Dollar);
    EXPECT_EQ(rig.at(5, 5), CellCode::Empty);
}

TEST(Enemies, OnlyTheSlotsInPlayMove) {
    PlayRig rig;
    rig.EmptyInside();
    rig.PutPlayer(7, 7);
    rig.PutEnemy(1, 5, 5);
    rig.PutEnemy(2, 4, 4);
    // Both passes share one rig, so 0 has to come first: the pass with 1 moves slot 1 off (5, 5),
    // which the check for 0 expects.
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        rig.state.activeEnemies = active;
        GameState before = rig.state;
        MoveEnemies(rig.game);
        EXPECT_EQ(rig.enemy(2), (XY{4, 4}));
        if (active == 0) {
            EXPECT_EQ(rig.enemy(1), (XY{5, 5}));
            // Compared only with no enemy in play, because a stepping enemy writes to the grid.
            EXPECT_EQ(rig.state.levelGrid, before.levelGrid);
        }
    }
    EXPECT_EQ(rig.enemy(1), (XY{6, 6}));
}

}  // namespace
}  // namespace sneer
