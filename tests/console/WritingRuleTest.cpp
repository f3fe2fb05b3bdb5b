// The writing rule as the screen shows it: the fit test, the past-the-right-edge state, line
// breaks, and scrolling of rows 1..24 with row 25 fixed.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ConsoleRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer::testing {
namespace {

// Every row labelled with its number, so that a scroll shows which row went where.
void LabelRows(TextConsole& console) {
    // Each label gets its own MoveCursor and PrintText, since a PrintLine on row 24 or 25 would
    // scroll the labels already written.
    for (int row = 1; row <= kScreenRows; ++row) {
        console.MoveCursor(row, 1);
        console.PrintText("row" + std::to_string(row));
    }
}

struct RowText {
    int row;
    std::string text;  // trailing spaces dropped
};

// One row of the table: the state to set up, the write to perform, and the cursor and rows
// expected afterwards. Only the rows listed are compared, so a case names just those that tell its
// outcome apart.
struct WritingCase {
    const char* name;
    int columns;
    bool labelled;  // rows labelled "row1".."row25" first
    int row, column;
    std::function<void(TextConsole&)> write;
    // Counted from 1; the column is one more than the width while the cursor is past the right
    // edge, so 41 or 81.
    int cursorRow, cursorColumn;
    std::vector<RowText> rows;
};

std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// Fifty different characters, 26 small and 24 capital, so that a split after 40 shows exactly
// which ones went to the next row.
const std::string kFifty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWX";

// The fit is start column plus length against the width. At 40 columns "abc" from column 39 has
// two cells left and moves to row 6, ending at column 4; from column 38 it fills 38 to 40 and the
// cursor stays at 41. The number 120 counts as five characters with its spaces, so from column 38
// it moves too and ends at column 6.
const WritingCase kWritingCases[] = {
    {"too long for the rest of the row starts a new row",
     40,
     false,
     5,
     39,
     [](TextConsole& c) { c.PrintText("abc"); },
     6,
     4,
     {{5, ""}, {6, "abc"}}},
    {"exact fit leaves the cursor past the right edge",
     40,
     false,
     5,
     38,
     [](TextConsole& c) { c.PrintText("abc"); },
     5,
     41,
     {{5, std::string(37, ' ') + "abc"}, {6, ""}}},
    {"line break past the right edge moves down one row only",
     40,
     false,
     5,
     38,
     [](TextConsole& c) {
         c.PrintText("abc");
         // If the full row had already broken by itself, this break would leave the cursor on row
         // 7.
         c.PrintLine("");
     },
     6,
     1,
     {{6, ""}, {7, ""}}},
    {"character past the right edge goes to column 1 of the next row",
     40,
     false,
     5,
     38,
     [](TextConsole& c) {
         c.PrintText("abc");
         c.PrintText("x");
     },
     6,
     2,
     {{6, "x"}}},
    {"empty text past the right edge does not break",
     40,
     false,
     5,
     38,
     [](TextConsole& c) {
         c.PrintText("abc");
         c.PrintText("");
     },
     5,
     41,
     {{6, ""}}},
    {"number with its spaces is fitted as one text",
     40,
     false,
     5,
     38,
     [](TextConsole& c) { c.PrintNumber(120); },
     6,
     6,
     {{5, ""}, {6, " 120"}}},
    {"text longer than a row from column 1 runs on",
     40,
     false,
     5,
     1,
     [](TextConsole& c) { c.PrintText(kFifty); },
     6,
     11,
     {{5, kFifty.substr(0, 40)}, {6, kFifty.substr(40)}}},
    {"thirteen life marks fill columns 1 to 39, the fourteenth starts a row",
     40,
     false,
     23,
     1,
     [](TextConsole& c) {
         // Each mark takes three columns: the thirteenth covers 37 to 39, and the one cell left is
         // too few for the fourteenth. The marks' last spaces are dropped from the expected rows.
         for (int i = 0; i < 14; ++i) c.PrintText("\x01  ");
     },
     24,
     4,
     {{23, Repeat("\x01  ", 12) + "\x01"}, {24, "\x01"}}},
    {"full 80-column row from column 1 ends past the edge",
     80,
     false,
     3,
     1,
     [](TextConsole& c) { c.PrintText(std::string(80, 'x')); },
     3,
     81,
     {{3, std::string(80, 'x')}, {4, ""}}},
    {"PrintLine on row 24 scrolls rows 1 to 24 and keeps row 25",
     80,
     true,
     24,
     6,
     [](TextConsole& c) { c.PrintLine("!"); },
     24,
     1,
     {{1, "row2"}, {22, "row23"}, {23, "row24!"}, {24, ""}, {25, "row25"}}},
    {"line break on row 25 scrolls rows 1 to 24 and leaves row 25",
     80,
     true,
     25,
     6,
     [](TextConsole& c) { c.PrintLine("!"); },
     24,
     1,
     {{1, "row2"}, {23, "row24"}, {24, ""}, {25, "row25!"}}},
    {"character past the edge of row 25 lands on row 24",
     40,
     true,
     25,
     40,
     [](TextConsole& c) {
         c.PrintText("z");
         // The pending break scrolls rows 1 to 24 first, so "y" lands on the emptied row 24 while
         // "z" stays in column 40 of row 25.
         c.PrintText("y");
     },
     24,
     2,
     {{1, "row2"}, {23, "row24"}, {24, "y"}, {25, "row25" + std::string(34, ' ') + "z"}}},
    {"long text from column 1 of row 24 scrolls as it wraps",
     40,
     true,
     24,
     1,
     [](TextConsole& c) { c.PrintText(kFifty); },
     24,
     11,
     {{1, "row2"}, {23, kFifty.substr(0, 40)}, {24, kFifty.substr(40)}, {25, "row25"}}},
    {"PrintNumberLine breaks after the number's trailing space",
     80,
     false,
     2,
     1,
     [](TextConsole& c) {
         c.PrintText("Score: ");
         c.PrintNumberLine(0);
     },
     3,
     1,
     {{2, "Score:  0"}}},
    {"MoveCursor ends the past-the-right-edge state",
     40,
     false,
     5,
     38,
     [](TextConsole& c) {
         c.PrintText("abc");
         c.MoveCursor(5, 40);
         // Overwrites the "c" in column 40; were the state still set, the "d" would go to row 6.
         c.PrintText("d");
     },
     5,
     41,
     {{5, std::string(37, ' ') + "abd"}, {6, ""}}},
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const WritingCase& c, std::ostream* out) { *out << c.name; }

class WritingRule : public ::testing::TestWithParam<WritingCase> {};

TEST_P(WritingRule, ScreenAndCursor) {
    const WritingCase& c = GetParam();
    ConsoleRig rig;
    TextConsole& console = rig.console;
    console.SetTextWidth(c.columns);
    console.ClearScreen();
    // Labelling moves the cursor, so it must come before the case's own MoveCursor.
    if (c.labelled) LabelRows(console);
    console.MoveCursor(c.row, c.column);
    c.write(console);
    const Screen& screen = console.screen();
    for (const RowText& expected : c.rows)
        EXPECT_EQ(Block(screen, expected.row, expected.row), expected.text)
            << "row " << expected.row;
    EXPECT_EQ(screen.cursorRow, c.cursorRow);
    EXPECT_EQ(screen.cursorColumn, c.cursorColumn);
}

INSTANTIATE_TEST_SUITE_P(Cases, WritingRule, ::testing::ValuesIn(kWritingCases),
                         [](const ::testing::TestParamInfo<WritingCase>& info) {
                             // Test names may hold only letters, digits and underscores, so other
                             // characters become underscores; two case names differing only in
                             // those would clash.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The row scrolled in takes the colours current at the line break; row 25 keeps its own.
TEST(Scrolling, BlankRowTakesCurrentColoursAndRow25KeepsItsOwn) {
    ConsoleRig rig;
    TextConsole& console = rig.console;
    console.SetColour(14, 1);
    console.ClearScreen();
    LabelRows(console);
    // Changed after the labels are drawn, so background 3 can come only from the scroll and
    // background 1 only from before it.
    console.SetColour(15, 3);
    console.MoveCursor(24, 1);
    console.PrintLine("");
    const Screen& screen = console.screen();
    for (int column = 1; column <= screen.columns; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(screen.at(24, column), (Cell{' ', 15, 3, false}));
        EXPECT_EQ(screen.at(25, column).bg, 1);
        // Row 23 now holds what was row 24, moved up with its old background.
        EXPECT_EQ(screen.at(23, column).bg, 1);
    }
}

}  // namespace
}  // namespace sneer::testing
