// A fresh record and the grid operation of the hidden mode.
#include <gtest/gtest.h>

#include "state/GameState.h"

namespace sneer {
namespace {

// Checks the values a default GameState starts with, the size of its tile table and the effect of
// RemoveAllDollars on a loaded grid. Each test makes its own state, so no order among them is
// needed. The dollar test compares the grid with a copy taken before the operation.
TEST(GameState, FreshRecordHoldsTheStartUpValues) {
    const GameState state;
    struct Field {
        const char* name;
        int value, expected;
    };
    // The last tile is 6 while the table has seven tiles, because tiles are numbered from 0. The
    // level starts at 0, below the mazes' 1 to 10.
    const Field fields[] = {
        {"mapWidth", state.mapWidth, 10},
        {"mapHeight", state.mapHeight, 10},
        {"lastTile", state.lastTile, 6},
        {"viewRadiusX", state.viewRadiusX, 2},
        {"viewRadiusY", state.viewRadiusY, 2},
        {"enemiesPerLevel", state.enemiesPerLevel, 1},
        {"turnPolls", state.turnPolls, 10000},
        {"enemyPace", state.enemyPace, 2},
        {"levelTotal", state.levelTotal, 10},
        {"colourMonitor", state.colourMonitor, 1},
        {"startLevel", state.startLevel, 1},
        {"hiddenMode", state.hiddenMode, 0},
        {"score", state.score, 0},
        {"level", state.level, 0},
        {"moveCount", state.moveCount, 0},
    };
    // EXPECT goes on after a mismatch, so one run reports each wrong field by its name.
    for (const Field& field : fields) EXPECT_EQ(field.value, field.expected) << field.name;
}

TEST(GameState, CreateTileTableMakesOneTilePerCellCode) {
    GameState state;
    CreateTileTable(state);
    EXPECT_EQ(state.tilePictures.size(), 7u);
}

TEST(RemoveAllDollars, EmptiesEveryDollarAndNothingElse) {
    GameState state;
    ReloadLevelData(state);
    // The copy must be taken before the dollars are removed, as it tells which cells held one.
    const GameState before = state;
    // Dollars outside the ten mazes are not the operation's business.
    state.levelGrid[0][3][3] = CellCode::Dollar;
    // With x at 11 this lies one cell past the maze, where a loop running too far would empty it.
    state.levelGrid[4][11][3] = CellCode::Dollar;
    RemoveAllDollars(state);
    EXPECT_EQ(state.levelGrid[0][3][3], CellCode::Dollar);
    EXPECT_EQ(state.levelGrid[4][11][3], CellCode::Dollar);
    for (int level = 1; level <= 10; ++level)
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 10; ++y) {
                CellCode was = before.levelGrid[level][x][y];
                CellCode expected = was == CellCode::Dollar ? CellCode::Empty : was;
                // ASSERT stops at the first wrong cell, which keeps a broken operation from
                // reporting up to 1000 of them.
                ASSERT_EQ(state.levelGrid[level][x][y], expected) << level << " " << x << "," << y;
            }
}

}  // namespace
}  // namespace sneer
