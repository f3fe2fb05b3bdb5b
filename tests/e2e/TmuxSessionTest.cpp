// The tmux harness itself: the SGR parser that turns capture-pane -e into cells, and a live pane
// that shows typed bytes, cursor, colours and the exit status as other end-to-end tests read them.
#include <gtest/gtest.h>

#include "tests/support/TmuxSession.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

// Tests the harness at two levels: ParseStyledCapture is given literal capture text and single
// cells are looked up in the resulting StyledScreen, while live TmuxSession panes run short shell
// commands and are read back as text, cells and status. Cells and cursor positions count from 1,
// but the vector from rows() counts from 0. A pane's output arrives in its own time, so the live
// tests wait for the expected text before reading anything that depends on it.
TmuxOptions Sized(int columns, int rows, std::string terminal = "screen") {
    TmuxOptions options;
    options.columns = columns;
    options.rows = rows;
    options.terminal = std::move(terminal);
    return options;
}

// All cases are parsed into the same 3 x 10 screen, so row and column, counted from 1, have to
// stay within it.
struct ParseCase {
    const char* name;
    std::string capture;
    int row;
    int column;
    TermCell expected;
};

// The defaults describe an unstyled cell, so a case names only the attributes it expects to
// differ. The wide flag is not set here and the table does not compare it.
TermCell Cell(std::string text, TermColour fg = {}, TermColour bg = {}, bool bold = false,
              bool blink = false, bool reverse = false) {
    TermCell cell;
    cell.text = std::move(text);
    cell.fg = fg;
    cell.bg = bg;
    cell.bold = bold;
    cell.blink = blink;
    cell.reverse = reverse;
    return cell;
}

TEST(ParseStyledCapture, ReadsEachCellsAttributes) {
    // SGR 30 to 37 and 40 to 47 select palette entries 0 to 7, so 31 gives 1 and 44 gives 4. The
    // bright ranges start at 90 and 100 and add 8: 93 is 3 + 8 = 11, and 104 is 4 + 8 = 12.
    const TermColour red = TermColour::Palette(1);
    const TermColour blue = TermColour::Palette(4);
    const ParseCase cases[] = {
        {"plain text", "ab", 1, 2, Cell("b")},
        {"never written", "ab", 1, 3, Cell(" ")},
        {"bold red", "\x1b[1m\x1b[31mX", 1, 1, Cell("X", red, {}, true)},
        {"reset ends colours", "\x1b[31mX\x1b[0mY", 1, 2, Cell("Y")},
        {"39 and 49 reset only colours", "\x1b[1;31;44mX\x1b[39m\x1b[49mY", 1, 2,
         Cell("Y", {}, {}, true)},
        {"bright foreground", "\x1b[93mX", 1, 1, Cell("X", TermColour::Palette(11))},
        {"bright background", "\x1b[104mX", 1, 1, Cell("X", {}, TermColour::Palette(12))},
        {"256 colours", "\x1b[38;5;200m\x1b[48;5;17mX", 1, 1,
         Cell("X", TermColour::Palette(200), TermColour::Palette(17))},
        {"direct colour", "\x1b[48;2;1;2;3mX", 1, 1, Cell("X", {}, TermColour::Rgb(0x010203))},
        {"blink and reverse", "\x1b[5m\x1b[7mX", 1, 1, Cell("X", {}, {}, false, true, true)},
        {"25 ends blink", "\x1b[5mX\x1b[25mY", 1, 2, Cell("Y")},
        {"attributes carry to the next line", "\x1b[44mX\nY", 2, 1, Cell("Y", {}, blue)},
        {"UTF-8 glyph takes one cell", "\xe2\x98\xba\x62", 1, 2, Cell("b")},
        {"UTF-8 glyph text", "\xe2\x96\x93", 1, 1, Cell("\xe2\x96\x93")},
        {"blank with a background", "  \x1b[41m  ", 1, 4, Cell(" ", {}, red)},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is larger than the captures, which is what lets the "never written" case look
        // at column 3 after "ab" and find a blank.
        StyledScreen screen = ParseStyledCapture(c.capture, 3, 10);
        const TermCell& cell = screen.at(c.row, c.column);
        EXPECT_EQ(cell.text, c.expected.text);
        EXPECT_EQ(Describe(cell.fg), Describe(c.expected.fg));
        EXPECT_EQ(Describe(cell.bg), Describe(c.expected.bg));
        EXPECT_EQ(cell.bold, c.expected.bold);
        EXPECT_EQ(cell.blink, c.expected.blink);
        EXPECT_EQ(cell.reverse, c.expected.reverse);
    }
}

TEST(ParseStyledCapture, WideCharacterTakesTwoColumns) {
    // The three bytes encode one character two columns wide. Column 1 holds the text, column 2
    // stays as an empty cell rather than a space, and "z" lands in column 3.
    StyledScreen screen = ParseStyledCapture("\xe4\xb8\x80z", 1, 5);
    EXPECT_TRUE(screen.at(1, 1).wide);
    EXPECT_EQ(screen.at(1, 2).text, "");
    EXPECT_EQ(screen.at(1, 3).text, "z");
}

TEST(ParseStyledCapture, TextBeyondThePaneIsDropped) {
    // "def" must be cut off, not wrapped, or row 2 would begin with "d". The lines after the
    // second are dropped without scrolling, so row 2 keeps "1".
    StyledScreen screen = ParseStyledCapture("abcdef\n1\n2\n3", 2, 3);
    EXPECT_EQ(screen.at(1, 3).text, "c");
    EXPECT_EQ(screen.at(2, 1).text, "1");
}

TEST(TmuxSession, ShowsOutputColoursCursorAndTheScreenAfterExit) {
    // Waits for a line so the test controls when the command ends.
    TmuxSession session(
        "printf '\\033[1;31mred\\033[0m\\n'; read line; printf 'got:%s' \"$line\"; exit 7",
        Sized(40, 10));
    ASSERT_TRUE(session.waitForText("red", 5s));
    StyledScreen screen = session.styledScreen();
    EXPECT_EQ(screen.columns, 40);
    EXPECT_EQ(screen.rows, 10);
    EXPECT_EQ(screen.at(1, 1).text, "r");
    // Bold and colour 1 arrive together in one sequence and must stay apart: bold does not turn
    // the red into its bright entry 9.
    EXPECT_EQ(screen.at(1, 1).fg, TermColour::Palette(1));
    EXPECT_TRUE(screen.at(1, 1).bold);

    // The leading dash, the space and the quotes check that the text is typed literally, not taken
    // as an option, a key name or shell quoting.
    session.sendKeys("-x 'y'");
    // The echo comes from the pane's line discipline, the answer from the command: each is
    // waited for, since tmux may mark the pane dead before it has read all that came before.
    ASSERT_TRUE(session.waitForText("-x 'y'", 5s));
    // The carriage return is what Enter sends; it completes the line that the command's read is
    // waiting for.
    session.sendBytes("\r");
    ASSERT_TRUE(session.waitForExit(5s));
    ASSERT_TRUE(session.waitForText("got:-x 'y'", 5s));
    PaneStatus pane = session.status();
    // The dead pane keeps the last screen exactly: no notice scrolls it.
    std::vector<std::string> rows = session.rows();
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "red");
    EXPECT_EQ(rows[1], "-x 'y'");
    EXPECT_EQ(rows[2], "got:-x 'y'");
    EXPECT_EQ(pane.cursorRow, 3);
    // The answer is 10 characters long and printed without a newline, so the cursor rests in
    // column 11 of the same row.
    EXPECT_EQ(pane.cursorColumn, 11);
}

TEST(TmuxSession, SetsTheRequestedTerminalAndLocale) {
    const char* terminals[] = {"screen", "tmux-256color", "xterm-256color"};
    for (const char* terminal : terminals) {
        SCOPED_TRACE(terminal);
        // The sleep keeps the command running, so the pane is still live while the text is
        // awaited.
        TmuxSession session("printf '%s %s' \"$TERM\" \"$LANG\"; sleep 30", Sized(40, 5, terminal));
        EXPECT_TRUE(session.waitForText(std::string(terminal) + " C.UTF-8", 5s));
    }
}

}  // namespace
}  // namespace sneer::testing
