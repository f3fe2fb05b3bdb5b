// The screen operations besides writing: cell colours from the colour numbers, SetTextWidth,
// ClearScreen and MoveCursor, including arguments out of range.
#include <gtest/gtest.h>

#include "tests/support/ConsoleRig.h"

namespace sneer::testing {
namespace {

// Every cell of the screen's width equals cell.
void ExpectAllCells(const Screen& screen, Cell cell) {
    // Rows and columns count from 1, and the column limit is the screen's current width, so on a
    // 40-column screen only 40 cells of each row are compared.
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= screen.columns; ++column)
            if (screen.at(row, column) != cell) {
                // ADD_FAILURE records the failure without ending the test, so the return is what
                // keeps one wrong colour from being reported once per cell. Only the first
                // mismatch in reading order is named, and the caller's later checks still run. The
                // int casts make the colours print as numbers even if their type is a character
                // type.
                ADD_FAILURE() << "cell (" << row << ", " << column << ") is '"
                              << char(screen.at(row, column).ch) << "' fg "
                              << int(screen.at(row, column).fg) << " bg "
                              << int(screen.at(row, column).bg);
                return;
            }
}

// The cell and the kept numbers are separate expectations because they can differ: after
// SetColour(9, 8) the cell has background 0 while background() still reports 8.
struct ColourCase {
    int foreground, background;
    Cell cell;           // what a written 'x' becomes
    int keptForeground;  // what foreground() reports afterwards
    int keptBackground;
};

TEST(Colours, WrittenCellsTakeTheCurrentColours) {
    // The expected values follow one rule. The foreground is kept modulo 32 and the background
    // modulo 16; the cell then takes the kept foreground modulo 16, blinks if that foreground is
    // 16 or more, and takes the kept background modulo 8. So 17 on 16 is kept as 17 on 0 and shows
    // as blinking 1 on 0, while -1 on -1 is kept as 31 on 15 and shows as blinking 15 on 7.
    const ColourCase cases[] = {
        {7, 0, {'x', 7, 0, false}, 7, 0},
        {9, 8, {'x', 9, 0, false}, 9, 8},     // backgrounds 8..15 show as 0..7
        {16, 15, {'x', 0, 7, true}, 16, 15},  // 16..31: the colours 0..15 blinking
        {31, 7, {'x', 15, 7, true}, 31, 7},
        {15, 3, {'x', 15, 3, false}, 15, 3},
        // Out of range, as the walls ask for from the 17th level on: the numbers wrap round.
        {17, 16, {'x', 1, 0, true}, 17, 0},
        {33, 17, {'x', 1, 1, false}, 1, 1},
        {-1, -1, {'x', 15, 7, true}, 31, 15},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "SetColour(" << c.foreground << ", " << c.background << ")");
        // A new console for each case, so no colours carry over from the case before.
        ConsoleRig rig;
        rig.console.SetColour(c.foreground, c.background);
        rig.console.MoveCursor(2, 2);
        rig.console.PrintText("x");
        EXPECT_EQ(rig.console.screen().at(2, 2), c.cell);
        EXPECT_EQ(rig.console.foreground(), c.keptForeground);
        EXPECT_EQ(rig.console.background(), c.keptBackground);
    }
}

// A cell takes its colours when it is written; SetColour affects later writes only.
TEST(Colours, CellsOnScreenKeepTheirColoursWhenTheColoursChange) {
    ConsoleRig rig;
    rig.console.SetColour(12, 1);
    rig.console.PrintText("a");
    rig.console.SetColour(2, 4);
    rig.console.PrintText("b");
    EXPECT_EQ(rig.console.screen().at(1, 1), (Cell{'a', 12, 1, false}));
    EXPECT_EQ(rig.console.screen().at(1, 2), (Cell{'b', 2, 4, false}));
}

TEST(ClearScreen, BlanksAll25RowsInTheCurrentColoursAndHomesTheCursor) {
    ConsoleRig rig;
    // The width comes first because changing it resets the colours and the cursor set up below.
    rig.console.SetTextWidth(40);
    rig.console.PrintLine("text");
    // The last row, away from the home position, so that the cursor checks can fail if ClearScreen
    // leaves the cursor alone.
    rig.console.MoveCursor(25, 7);
    rig.console.SetColour(15, 3);
    rig.console.ClearScreen();
    const Screen& screen = rig.console.screen();
    ExpectAllCells(screen, Cell{' ', 15, 3, false});
    EXPECT_EQ(screen.cursorRow, 1);
    EXPECT_EQ(screen.cursorColumn, 1);
    EXPECT_EQ(screen.columns, 40);
    EXPECT_EQ(rig.console.foreground(), 15);
    EXPECT_EQ(rig.console.background(), 3);
}

// Foreground 20 is 16 + 4, so even the blank cells must carry colour 4 and the blink flag.
TEST(ClearScreen, BlinkingForegroundBlanksWithBlink) {
    ConsoleRig rig;
    rig.console.SetColour(20, 2);
    rig.console.ClearScreen();
    ExpectAllCells(rig.console.screen(), Cell{' ', 4, 2, true});
}

// A screen with text, colours 14 on 1 and the cursor at (9, 5).
void Decorate(TextConsole& console) {
    // Set before ClearScreen so that the whole screen, not just the text, gets background 1. The
    // four letters written from column 1 leave the cursor in column 5.
    console.SetColour(14, 1);
    console.ClearScreen();
    console.MoveCursor(9, 1);
    console.PrintText("kept");
}

TEST(SetTextWidth, SameWidthChangesNothing) {
    for (int columns : {40, 80}) {
        SCOPED_TRACE(columns);
        ConsoleRig rig;
        rig.console.SetTextWidth(columns);
        // Decorated only after the first SetTextWidth, which for 40 is a real change from the
        // starting 80 columns and would wipe the text and colours.
        Decorate(rig.console);
        // A copy, not a reference, so the call under test cannot alter what it is compared with.
        Screen before = rig.console.screen();
        rig.console.SetTextWidth(columns);
        EXPECT_EQ(rig.console.screen().cells, before.cells);
        EXPECT_EQ(rig.console.screen().cursorRow, 9);
        EXPECT_EQ(rig.console.screen().cursorColumn, 5);
        EXPECT_EQ(rig.console.foreground(), 14);
        EXPECT_EQ(rig.console.background(), 1);
    }
}

TEST(SetTextWidth, OtherWidthBlanksToGreyOnBlackAndResetsColoursAndCursor) {
    for (int to : {40, 80}) {
        SCOPED_TRACE(to);
        ConsoleRig rig;
        // Starts from the other width, so that the later call is a real change in both directions.
        rig.console.SetTextWidth(to == 40 ? 80 : 40);
        Decorate(rig.console);
        rig.console.SetTextWidth(to);
        const Screen& screen = rig.console.screen();
        EXPECT_EQ(screen.columns, to);
        ExpectAllCells(screen, Cell{' ', 7, 0, false});
        EXPECT_EQ(screen.cursorRow, 1);
        EXPECT_EQ(screen.cursorColumn, 1);
        EXPECT_EQ(rig.console.foreground(), 7);
        EXPECT_EQ(rig.console.background(), 0);
    }
}

// Each call is made on the starting 80-column screen, which must keep its width, cells and
// foreground; the list includes the direct neighbours of both valid widths.
TEST(SetTextWidth, WidthsOtherThan40And80AreIgnored) {
    for (int columns : {0, 39, 41, 50, 79, 81, 132, -40}) {
        SCOPED_TRACE(columns);
        ConsoleRig rig;
        Decorate(rig.console);
        Screen before = rig.console.screen();
        rig.console.SetTextWidth(columns);
        EXPECT_EQ(rig.console.screen().columns, 80);
        EXPECT_EQ(rig.console.screen().cells, before.cells);
        EXPECT_EQ(rig.console.foreground(), 14);
    }
}

// The life start sets its colours before the width: after the 80-column title the width change
// resets them and the screen is black; on a 40-column screen they stay and it is cyan.
TEST(SetTextWidth, ColoursSetBeforeAWidthChangeAreLost) {
    struct {
        int fromColumns;
        int expectedBackground;
    } const cases[] = {{80, 0}, {40, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromColumns);
        ConsoleRig rig;
        rig.console.SetTextWidth(c.fromColumns);
        rig.console.SetColour(15, 3);
        rig.console.SetTextWidth(40);
        rig.console.ClearScreen();
        EXPECT_EQ(rig.console.screen().at(13, 20).bg, c.expectedBackground);
    }
}

// Row and column are limited independently, the column by the current width: (-3, 200) on 80
// columns gives (1, 80), and column 81 on 40 columns gives 40.
TEST(MoveCursor, PlacesOutOfRangeArgumentsOnTheNearestCell) {
    struct {
        int columns, row, column, expectedRow, expectedColumn;
    } const cases[] = {
        {80, 25, 80, 25, 80}, {80, 0, 0, 1, 1},     {80, -3, 200, 1, 80},
        {40, 26, 41, 25, 40}, {40, 12, 81, 12, 40}, {40, 1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.columns << " columns, MoveCursor(" << c.row << ", " << c.column << ")");
        ConsoleRig rig;
        rig.console.SetTextWidth(c.columns);
        rig.console.MoveCursor(c.row, c.column);
        EXPECT_EQ(rig.console.screen().cursorRow, c.expectedRow);
        EXPECT_EQ(rig.console.screen().cursorColumn, c.expectedColumn);
        rig.console.PrintText("x");  // and writing there stays inside the screen
        // In the bottom right corner this also demands that writing the last cell does not scroll
        // the screen at once, which would move the x up a row.
        EXPECT_EQ(rig.console.screen().at(c.expectedRow, c.expectedColumn).ch, 'x');
    }
}

TEST(ConsoleStart, EightyColumnsGreyOnBlackCursorHidden) {
    ConsoleRig rig;
    const Screen& screen = rig.console.screen();
    EXPECT_EQ(screen.columns, 80);
    EXPECT_EQ(rig.console.foreground(), 7);
    EXPECT_EQ(rig.console.background(), 0);
    EXPECT_EQ(screen.cursorShape, CursorShape::Hidden);
    // With no key typed, PollKey returns an empty string instead of waiting.
    EXPECT_EQ(rig.console.PollKey(), "");
}

}  // namespace
}  // namespace sneer::testing
