// The built-in pictures and mazes as ReloadLevelData loads them, and the facts about the mazes
// that play relies on.
#include <gtest/gtest.h>

#include <string>

#include "state/GameState.h"

namespace sneer {
namespace {

// Compares a GameState filled by CreateTileTable and ReloadLevelData with expected pictures,
// counts and cells written out in the tests. LoadedState builds a new state on each call, so the
// tests share nothing and can run in any order. The grid is indexed as levelGrid[level][x][y],
// with the mazes at 1 to 10 on each index. The reload tests also look at the cells outside that
// area and at states that were altered before loading.
constexpr int kLevels = 10;

// Makes the tile table before the reload, the order PlayRig uses too; the last test covers a
// reload without that first call.
GameState LoadedState() {
    GameState state;
    CreateTileTable(state);
    ReloadLevelData(state);
    return state;
}

// Both bounds are inclusive and apply to x and y alike, so the area is a square: 1 and 10 cover
// 100 cells, and a from above to gives 0.
int CountCells(const GameState& state, int level, CellCode code, int from, int to) {
    int count = 0;
    for (int x = from; x <= to; ++x)
        for (int y = from; y <= to; ++y)
            if (state.levelGrid[level][x][y] == code) ++count;
    return count;
}

// Tunnels and dollars count as free; a fake wall does not, so the start block counts below leave
// it out.
bool Blocking(CellCode code) { return code == CellCode::Wall || code == CellCode::FakeWall; }

TEST(BuiltInData, TilePicturesAreThreeRowsOfThreeCharacters) {
    const std::string shade = "\xB2\xB2\xB2";
    struct Tile {
        CellCode code;
        std::string rows[3];
    };
    // Wall and FakeWall expect the same picture, so their tiles alone do not tell them apart. A
    // doubled backslash is one character, which keeps those rows at three.
    const Tile tiles[] = {
        {CellCode::Empty, {"   ", "   ", "   "}},    {CellCode::Wall, {shade, shade, shade}},
        {CellCode::Player, {"x x", "\\_/", "   "}},  {CellCode::Enemy, {"\\ /", "\\_/", "   "}},
        {CellCode::Dollar, {"   ", " $ ", "   "}},   {CellCode::Tunnel, {"/ \\", "   ", "\\ /"}},
        {CellCode::FakeWall, {shade, shade, shade}},
    };
    GameState state = LoadedState();
    // A wrong size ends the test here, because the loop below indexes the table by the number of
    // the cell code.
    ASSERT_EQ(state.tilePictures.size(), 7u);
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(static_cast<int>(tile.code));
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(state.tilePictures[static_cast<int>(tile.code)][row], tile.rows[row]);
    }
}

TEST(BuiltInData, EachLevelHasItsDollarsAndFreeStartBlock) {
    // The free cells of the block x, y 4..8 are where enemies may start; every level needs some.
    struct Level {
        int dollars;
        int freeInStartBlock;
    };
    // The entry for a level is at level - 1. Level 1 has 44 dollars, and 13 of the 25 cells in its
    // start block are free, so the other 12 are walls or fake walls.
    const Level levels[kLevels] = {{44, 13}, {43, 13}, {40, 11}, {38, 10}, {36, 10},
                                   {38, 10}, {42, 11}, {32, 7},  {29, 7},  {12, 4}};
    GameState state = LoadedState();
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(CountCells(state, level, CellCode::Dollar, 1, 10), levels[level - 1].dollars);
        int free = 0;
        for (int x = 4; x <= 8; ++x)
            for (int y = 4; y <= 8; ++y)
                if (!Blocking(state.levelGrid[level][x][y])) ++free;
        EXPECT_EQ(free, levels[level - 1].freeInStartBlock);
    }
}

TEST(BuiltInData, NamedCells) {
    struct Named {
        int level, x, y;
        CellCode code;
    };
    // (10, 6) and (6, 10) of level 8 differ, so a maze loaded with rows and columns swapped shows.
    const Named cells[] = {
        {1, 2, 2, CellCode::Dollar},   {10, 2, 2, CellCode::Empty}, {8, 10, 6, CellCode::Empty},
        {8, 6, 10, CellCode::Wall},    {2, 1, 6, CellCode::Tunnel}, {2, 10, 6, CellCode::Tunnel},
        {6, 4, 3, CellCode::FakeWall}, {3, 4, 1, CellCode::Tunnel}, {10, 8, 2, CellCode::Dollar},
    };
    GameState state = LoadedState();
    for (const Named& cell : cells) {
        // Puts the cell into the failure message, since the comparison itself knows only the two
        // codes.
        SCOPED_TRACE(::testing::Message()
                     << "level " << cell.level << " (" << cell.x << ", " << cell.y << ")");
        EXPECT_EQ(state.levelGrid[cell.level][cell.x][cell.y], cell.code);
    }
}

TEST(BuiltInData, PlayerStartAndInsideCells) {
    GameState state = LoadedState();
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE(level);
        // PlayRig puts the player on (2, 2) without looking at the cell, so a wall there would
        // start the player inside it.
        EXPECT_NE(state.levelGrid[level][2][2], CellCode::Wall);
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 10; ++y) {
                CellCode code = state.levelGrid[level][x][y];
                // The player and the enemies have their positions in fields of their own, and the
                // loaded mazes hold no mark for them.
                EXPECT_NE(code, CellCode::Player);
                EXPECT_NE(code, CellCode::Enemy);
                // Inside means 2 to 9 on both axes. The border is left out because it may have
                // Empty openings, such as (10, 6) of level 8.
                bool inside = x > 1 && x < 10 && y > 1 && y < 10;
                if (inside && code == CellCode::Empty) {
                    // Level 10's (2, 2) is the one inside cell allowed to start Empty; the others
                    // must hold a dollar, a wall, a fake wall or a tunnel.
                    EXPECT_TRUE(level == 10 && x == 2 && y == 2) << x << "," << y;
                }
            }
    }
}

TEST(BuiltInData, EveryBorderOpeningLeadsOntoADollarOrFakeWall) {
    // A step onto the border lands one cell in from the far side without a wall test there.
    GameState state = LoadedState();
    for (int level = 1; level <= kLevels; ++level) {
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 10; ++y) {
                bool border = x == 1 || x == 10 || y == 1 || y == 10;
                // Only plain walls are skipped, so an Empty cell, a tunnel, a dollar or a fake
                // wall on the border all count as openings.
                if (!border || state.levelGrid[level][x][y] == CellCode::Wall) continue;
                SCOPED_TRACE(::testing::Message()
                             << "level " << level << " (" << x << ", " << y << ")");
                // The corners are walls, so an opening lies on exactly one border line.
                EXPECT_FALSE((x == 1 || x == 10) && (y == 1 || y == 10));
                // Only the coordinate on the border changes. From (1, 6) of level 2 the landing
                // cell is (9, 6), and from (10, 6) it is (2, 6).
                int landX = x == 1 ? 9 : x == 10 ? 2 : x;
                int landY = y == 1 ? 9 : y == 10 ? 2 : y;
                CellCode landing = state.levelGrid[level][landX][landY];
                EXPECT_TRUE(landing == CellCode::Dollar || landing == CellCode::FakeWall)
                    << static_cast<int>(landing);
            }
    }
}

TEST(BuiltInData, ReloadWritesOnlyLevelsOneToTenInsideTheMaze) {
    GameState state;
    CreateTileTable(state);
    // Marks outside the built-in area survive a reload; everything else there stays Empty.
    state.levelGrid[0][5][5] = CellCode::Wall;
    // The x values 0 and 11 are the direct neighbours of the maze's 1 to 10, so a loading loop
    // that runs one cell too far on either side would overwrite a mark.
    state.levelGrid[3][0][4] = CellCode::Wall;
    state.levelGrid[3][11][4] = CellCode::Wall;
    state.levelGrid[10][4][20] = CellCode::Wall;
    ReloadLevelData(state);
    EXPECT_EQ(state.levelGrid[0][5][5], CellCode::Wall);
    EXPECT_EQ(state.levelGrid[3][0][4], CellCode::Wall);
    EXPECT_EQ(state.levelGrid[3][11][4], CellCode::Wall);
    EXPECT_EQ(state.levelGrid[10][4][20], CellCode::Wall);

    // A second state without marks is needed, because the marks above would themselves count as
    // not Empty.
    GameState fresh = LoadedState();
    int nonEmptyOutside = 0;
    for (int level = 0; level < kGridLevels; ++level)
        for (int x = 0; x < kGridSide; ++x)
            for (int y = 0; y < kGridSide; ++y) {
                bool builtIn = level >= 1 && level <= 10 && x >= 1 && x <= 10 && y >= 1 && y <= 10;
                // Counted instead of checked cell by cell, so stray writes show as one failure
                // with their number.
                if (!builtIn && fresh.levelGrid[level][x][y] != CellCode::Empty) ++nonEmptyOutside;
            }
    EXPECT_EQ(nonEmptyOutside, 0);
}

TEST(BuiltInData, ReloadUndoesWhatPlayChanged) {
    const GameState fresh = LoadedState();
    GameState state = LoadedState();
    state.levelGrid[3][2][2] = CellCode::Empty;  // a collected dollar
    state.levelGrid[6][4][3] = CellCode::Empty;  // an opened fake wall
    // The reload has to overwrite a cell whatever code it holds, not just put dollars back where
    // they are gone.
    state.levelGrid[1][5][5] = CellCode::Enemy;  // a leftover mark
    state.levelGrid[10][2][2] = CellCode::Player;
    state.tilePictures[4][1] = "???";
    ReloadLevelData(state);
    // Compares the whole grid, including the cells outside the mazes, which neither state has
    // changed.
    EXPECT_EQ(state.levelGrid, fresh.levelGrid);
    EXPECT_EQ(state.tilePictures, fresh.tilePictures);
}

TEST(BuiltInData, ReloadFillsATileTableThatWasNeverCreated) {
    GameState state;
    ReloadLevelData(state);
    // The reload alone must bring the table to seven tiles; the size is asserted first because the
    // next line reads tile 4.
    ASSERT_EQ(state.tilePictures.size(), 7u);
    EXPECT_EQ(state.tilePictures[4][1], " $ ");
}

}  // namespace
}  // namespace sneer
