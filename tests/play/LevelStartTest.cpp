// Level start and life start: the level count and map, the reload, the enemies' start cells and
// the screen each life begins on. Coordinates: maze cells; screen rows/columns for the screen.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "play/LevelStart.h"
#include "play/SeededRandom.h"
#include "tests/support/PlayRig.h"

namespace sneer {
namespace {

using testing::FractionFor;
using testing::PlayRig;
using testing::XY;

// Checks the two steps that prepare play. StartLevel raises the level count, picks the level,
// reloads the built-in data, resets the counters and hands over to StartLife, which places the
// player and the enemies, clears the screen and hands over to PlayTurn. Only StartLevel restores
// the grid, so what play changed lasts from one life to the next within a level. Most tests feed
// fixed fractions through the rig's random source to make the draws predictable; one uses
// SeededRandom to see the spread of real draws.
TEST(StartLevel, CountsTheLevelAndDrawsItAtRandomPastTheTenth) {
    struct Case {
        int levelCountBefore;
        double fraction;
        int level;
        std::size_t draws;
    };
    // Up to the tenth level the count itself is the level and nothing may be drawn; the fraction
    // 0.5 would give 6. Past it a fraction f gives the whole part of f * 10, plus 1: 0.35 gives 4,
    // 0.0 gives 1 and 0.999 gives 10.
    const Case cases[] = {
        {0, 0.5, 1, 0},
        {3, 0.5, 4, 0},
        {9, 0.5, 10, 0},
        {10, 0.35, 4, 1},
        {10, 0.0, 1, 1},
        {10, 0.999, 10, 1},
        {24, FractionFor(7, 10, 1), 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelCountBefore);
        PlayRig rig;
        rig.state.levelCount = c.levelCountBefore;
        rig.random.set({c.fraction});
        EXPECT_EQ(StartLevel(rig.game), Step::StartLife);
        EXPECT_EQ(rig.state.levelCount, c.levelCountBefore + 1);
        EXPECT_EQ(rig.state.level, c.level);
        EXPECT_EQ(rig.random.draws(), c.draws);
    }
}

TEST(StartLevel, ResetsTheLevelAndRestoresTheBuiltInData) {
    PlayRig rig;
    GameState fresh;
    // The reference is built by the reload alone, so the comparison below covers every level and
    // picture, not just those altered here.
    ReloadLevelData(fresh);
    rig.state.levelCount = 10;
    // The count goes from 10 to 11, so the level is drawn, and this fraction makes it level 3, one
    // of the two altered below.
    rig.random.set({FractionFor(3, 10, 1)});
    // Play left its traces in the level about to be drawn again and in another one.
    rig.state.levelGrid[3][2][2] = CellCode::Empty;
    rig.state.levelGrid[3][5][5] = CellCode::Enemy;
    rig.state.levelGrid[6][4][3] = CellCode::Empty;
    rig.state.tilePictures[1][0] = "   ";
    rig.state.moveCount = 17;
    rig.state.activeEnemies = 0;
    StartLevel(rig.game);
    EXPECT_EQ(rig.state.level, 3);
    EXPECT_EQ(rig.state.moveCount, 0);
    EXPECT_EQ(rig.state.activeEnemies, 1);
    EXPECT_EQ(rig.state.levelGrid, fresh.levelGrid);
    EXPECT_EQ(rig.state.tilePictures, fresh.tilePictures);
}

TEST(StartLevel, HiddenModeStartsWithoutDollarsOrEnemies) {
    PlayRig rig;
    rig.state.hiddenMode = 1;
    rig.state.enemiesPerLevel = 0;
    // Leads to level 9, which has both a wall and a fake wall for the last checks to look at.
    rig.state.levelCount = 8;
    StartLevel(rig.game);
    EXPECT_EQ(rig.state.level, 9);
    EXPECT_EQ(rig.state.activeEnemies, 0);
    int dollars = 0;
    for (int level = 1; level <= 10; ++level)
        for (int x = 1; x <= 10; ++x)
            for (int y = 1; y <= 10; ++y)
                dollars += rig.state.levelGrid[level][x][y] == CellCode::Dollar;
    // Summed over all ten levels, so dollars left in a level not being played would show up as
    // well.
    EXPECT_EQ(dollars, 0);
    // The walls stay: only the dollars go.
    EXPECT_EQ(rig.state.levelGrid[9][1][1], CellCode::Wall);
    EXPECT_EQ(rig.state.levelGrid[9][4][6], CellCode::FakeWall);
}

TEST(StartLife, PlacesThePlayerAndKeepsTheLevelAsPlayLeftIt) {
    PlayRig rig;
    rig.PutPlayer(7, 9);
    rig.state.moveCount = 7;
    // Stands for a dollar already collected. It must stay gone, as StartLife does not reload the
    // level.
    rig.state.cell(3, 2) = CellCode::Empty;
    GameState before = rig.state;
    EXPECT_EQ(StartLife(rig.game), Step::PlayTurn);
    EXPECT_EQ(rig.player(), (XY{2, 2}));
    EXPECT_EQ(rig.state.targetX, 2);
    EXPECT_EQ(rig.state.targetY, 2);
    EXPECT_EQ(rig.state.moveCount, 7);
    // The snapshot was taken before the call, so this also shows that StartLife does not mark the
    // player's start cell in the grid.
    EXPECT_EQ(rig.state.levelGrid, before.levelGrid);
}

TEST(StartLife, EnemyStartCellsSkipWallsFakeWallsAndThePlayer) {
    struct Case {
        const char* name;
        int level;
        std::pair<XY, CellCode> put;  // written into the grid first
        std::vector<XY> draws;        // cells the fractions give, x drawn before y
        XY start;
    };
    // A refused cell costs two more draws, since x and y are both drawn again: {6, 4} then {5, 5}
    // takes four fractions per slot and 400 for all slots. The first case uses unequal
    // coordinates, so swapping x and y would give (8, 5) and fail.
    const Case cases[] = {
        {"x is drawn first", 1, {{9, 9}, CellCode::Dollar}, {{5, 8}}, {5, 8}},
        {"a wall is drawn again", 1, {{9, 9}, CellCode::Dollar}, {{6, 4}, {5, 5}}, {5, 5}},
        {"a fake wall is drawn again", 9, {{9, 9}, CellCode::Dollar}, {{4, 6}, {6, 4}}, {6, 4}},
        {"the player's mark is drawn again",
         1,
         {{5, 5}, CellCode::Player},
         {{5, 5}, {4, 4}},
         {4, 4}},
        {"an enemy's mark may be a start cell", 1, {{5, 5}, CellCode::Enemy}, {{5, 5}}, {5, 5}},
        {"floor may be a start cell", 1, {{5, 5}, CellCode::Empty}, {{5, 5}}, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.PlayLevel(c.level);
        // cell() addresses the level in play, so PlayLevel has to come first.
        rig.state.cell(c.put.first.x, c.put.first.y) = c.put.second;
        std::vector<double> fractions;
        for (XY cell : c.draws) {
            fractions.push_back(FractionFor(cell.x, 5, 4));
            fractions.push_back(FractionFor(cell.y, 5, 4));
        }
        // The source starts over at the end of its list, which is how a few fractions serve 100
        // slots with the same cells.
        rig.random.set(fractions);
        StartLife(rig.game);
        // Every one of the 100 slots gets a start, in play or not; the grid is not marked.
        EXPECT_EQ(rig.random.draws(), 100 * fractions.size());
        for (int slot = 1; slot <= 100; ++slot) {
            ASSERT_EQ(rig.enemy(slot), c.start) << slot;
            ASSERT_EQ((XY{rig.state.enemyNextX[slot], rig.state.enemyNextY[slot]}), c.start)
                << slot;
            // The start sets Dollar whatever the cell holds, even for the case that starts on
            // floor. This is why an enemy's first step can leave a dollar where there was none.
            ASSERT_EQ(rig.state.enemyUnder[slot], CellCode::Dollar) << slot;
        }
        // Slots count from 1; slot 0 is left untouched.
        EXPECT_EQ(rig.enemy(0), (XY{0, 0}));
        EXPECT_EQ(rig.at(c.put.first.x, c.put.first.y), c.put.second);
    }
}

TEST(StartLife, RandomStartsInTheSmallestBlockUseOnlyItsFourFreeCells) {
    PlayRig rig;
    SeededRandom random;
    random.seed(20240601);
    // A second Game over the rig's own state and console, differing only in its random source;
    // repeated fixed fractions would put the slots on one cell.
    Game game{rig.state, rig.console, random};
    rig.PlayLevel(10);
    StartLife(game);
    const std::set<std::pair<int, int>> free = {{4, 4}, {5, 4}, {4, 5}, {5, 5}};
    std::set<std::pair<int, int>> used;
    for (int slot = 1; slot <= 100; ++slot) {
        std::pair<int, int> cell{rig.state.enemyX[slot], rig.state.enemyY[slot]};
        ASSERT_TRUE(free.count(cell)) << slot << ": (" << cell.first << ", " << cell.second << ")";
        used.insert(cell);
    }
    // All four cells must turn up, so a draw that can't reach one of them fails. The fixed seed
    // makes the outcome repeatable.
    EXPECT_EQ(used, free);
}

TEST(StartLife, ScreenColoursAndWidthByDisplay) {
    struct Case {
        const char* name;
        int colourMonitor;
        int widthBefore;
        int width;
        int cellBackground;
        int foreground, background;  // current afterwards
    };
    const Case cases[] = {
        // The width switch from the title screen resets the colours: the first life is black.
        {"colour, first life of a game", 1, 80, 40, 0, 7, 0},
        {"colour, later lives", 1, 40, 40, 3, 15, 3},
        {"monochrome", 0, 80, 80, 7, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayRig rig;
        rig.state.colourMonitor = c.colourMonitor;
        rig.console.SetTextWidth(c.widthBefore);
        // Set after the width, because a width switch resets the colours. Together with the text
        // below it gives StartLife something to replace and clear.
        rig.console.SetColour(12, 0);
        rig.console.MoveCursor(5, 5);
        rig.console.PrintText("leftover");
        StartLife(rig.game);
        const Screen& screen = rig.console.screen();
        EXPECT_EQ(screen.columns, c.width);
        EXPECT_EQ(rig.console.foreground(), c.foreground);
        EXPECT_EQ(rig.console.background(), c.background);
        EXPECT_EQ(screen.cursorRow, 1);
        EXPECT_EQ(screen.cursorColumn, 1);
        for (int row = 1; row <= kScreenRows; ++row)
            for (int column = 1; column <= screen.columns; ++column) {
                const Cell& cell = screen.at(row, column);
                ASSERT_EQ(cell.ch, ' ') << row << "," << column;
                ASSERT_EQ(cell.bg, c.cellBackground) << row << "," << column;
            }
    }
}

// The width carries the difference: the first life switches from 80 to 40 columns and loses its
// colours, later ones find 40 already set. StartLevel does not widen the screen again, so the next
// level stays cyan too.
TEST(StartLife, AGameOnAColourDisplayTurnsCyanAfterItsFirstLife) {
    PlayRig rig;
    rig.console.SetTextWidth(80);
    StartLevel(rig.game);
    StartLife(rig.game);
    EXPECT_EQ(rig.console.screen().at(1, 1).bg, 0);
    StartLife(rig.game);
    EXPECT_EQ(rig.console.screen().at(1, 1).bg, 3);
    StartLevel(rig.game);
    StartLife(rig.game);
    EXPECT_EQ(rig.console.screen().at(25, 40).bg, 3);
}

}  // namespace
}  // namespace sneer
