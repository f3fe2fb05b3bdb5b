// Terminals of other sizes than 80 x 25: a smaller one that cannot hold what the screen shows
// shows what fits and a notice on its last rows, and nothing is ever written outside it or scrolls it; a larger one keeps the screen at
// its top left and blanks the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/terminal/RendererRig.h"

namespace sneer::testing {
namespace {

// Every cell different from its neighbours, so a shifted or wrapped row shows.
Screen PatternScreen(int columns) {
    Screen screen = BlankScreen(columns);
    for (int row = 1; row <= kScreenRows; ++row)
        for (int column = 1; column <= columns; ++column)
            screen.at(row, column) =
                Cell{static_cast<std::uint8_t>('A' + (row + column) % 26), 15, 1, false};
    return screen;
}

// The terminal row as the screen row should show on it, cut or padded to the terminal's width.
std::string ExpectedRow(const Screen& screen, int row, int terminalColumns) {
    std::string text;
    for (int column = 1; column <= screen.columns; ++column) {
        text += static_cast<char>(screen.at(row, column).ch);
        if (screen.columns == 40) text += ' ';
    }
    text.resize(static_cast<std::size_t>(terminalColumns), ' ');
    return text;
}

struct SizeCase {
    int rows;
    int columns;
    int screenColumns;
};

class RendererSmallTerminal : public ::testing::TestWithParam<SizeCase> {};

// The notice rows at the bottom of the terminal (reverse video from column 1), joined by spaces.
int NoticeRows(VtermScreen& terminal) {
    int rows = 0;
    while (rows < terminal.rows() && terminal.cell(terminal.rows() - rows, 1).reverse) ++rows;
    return rows;
}

std::string NoticeText(VtermScreen& terminal, int noticeRows) {
    std::string text;
    for (int row = terminal.rows() - noticeRows + 1; row <= terminal.rows(); ++row) {
        std::string line = terminal.row(row);
        line.erase(line.find_last_not_of(' ') + 1);
        text += (text.empty() ? "" : " ") + line;
    }
    return text;
}

// A screen full to every edge cannot be shown by any smaller terminal: the top left of it shows,
// with the notice on the last rows.
TEST_P(RendererSmallTerminal, ShowsWhatFitsAndTheNotice) {
    const SizeCase c = GetParam();
    RendererRig rig(Caps(16), c.rows, c.columns);
    const Screen screen = PatternScreen(c.screenColumns);
    const std::string bytes = rig.show(screen);
    SCOPED_TRACE(rig.terminal.picture());
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);
    EXPECT_FALSE(rig.renderer.showsScreen());
    const int noticeRows = NoticeRows(rig.terminal);
    ASSERT_GE(noticeRows, 1);
    const int drawnRows = std::min(kScreenRows, c.rows - noticeRows);
    for (int row = 1; row <= drawnRows; ++row)
        EXPECT_EQ(rig.terminal.row(row), ExpectedRow(screen, row, c.columns)) << row;
    const std::string notice = NoticeText(rig.terminal, noticeRows);
    const std::string sizes =
        "80 x 25 (it is " + std::to_string(c.columns) + " x " + std::to_string(c.rows) + ").";
    EXPECT_EQ(
        notice.substr(0, std::min<std::size_t>(notice.size(), kEnlargeNotice.size())),
        kEnlargeNotice.substr(0, std::min<std::size_t>(notice.size(), kEnlargeNotice.size())));
    if (c.rows >= 5 && c.columns >= 38) {
        EXPECT_NE(notice.find(sizes), std::string::npos) << notice;
        EXPECT_NE(notice.find(kNoticeWayOut), std::string::npos) << notice;
    }
    for (int row = drawnRows + 1; row <= c.rows - noticeRows; ++row)
        EXPECT_EQ(rig.terminal.block(row, row), "") << row;

    // The next frames send only changes, and still nothing outside.
    EXPECT_EQ(rig.show(screen), "");
    Screen changed = screen;
    changed.at(kScreenRows, c.screenColumns) = Cell{'#', 14, 0, false};
    changed.at(1, c.screenColumns) = Cell{'#', 14, 0, false};
    rig.show(changed);
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);
    if (drawnRows >= 1) {
        EXPECT_EQ(rig.terminal.row(1), ExpectedRow(changed, 1, c.columns));
    }
    EXPECT_EQ(NoticeText(rig.terminal, noticeRows), notice);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererSmallTerminal,
                         ::testing::Values(SizeCase{24, 80, 80}, SizeCase{25, 79, 80},
                                           SizeCase{25, 79, 40}, SizeCase{10, 30, 80},
                                           SizeCase{10, 30, 40}, SizeCase{40, 60, 80},
                                           SizeCase{2, 100, 40}, SizeCase{1, 12, 80},
                                           SizeCase{3, 38, 80}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                             const SizeCase& c = info.param;
                             return std::to_string(c.rows) + "x" + std::to_string(c.columns) +
                                    "_screen" + std::to_string(c.screenColumns);
                         });

// An exactly fitting terminal gets all 25 rows, its bottom-right cell included, and no notice.
TEST(RendererTerminalSize, ExactFitDrawsTheLastRowWithoutScrolling) {
    for (const int columns : {80, 40}) {
        SCOPED_TRACE(columns);
        RendererRig rig(Caps(16), 25, 80);
        Screen screen = PatternScreen(columns);
        rig.show(screen);
        SCOPED_TRACE(rig.terminal.picture());
        EXPECT_EQ(rig.terminal.scrolledRows(), 0);
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(rig.terminal.row(row), ExpectedRow(screen, row, 80)) << row;
        EXPECT_EQ(rig.terminal.text(1, 1), "C");
        // A later change next to the bottom-right corner must not be thrown off by the wrap the
        // terminal keeps pending there.
        screen.at(25, columns) = Cell{'!', 14, 0, false};
        screen.at(1, 1) = Cell{'?', 14, 0, false};
        rig.show(screen);
        EXPECT_EQ(rig.terminal.scrolledRows(), 0);
        EXPECT_EQ(rig.terminal.text(25, columns == 40 ? 79 : 80), "!");
        EXPECT_EQ(rig.terminal.text(1, 1), "?");
        EXPECT_EQ(rig.terminal.text(1, 2), ExpectedRow(screen, 1, 80).substr(1, 1));
    }
}

// A terminal that wraps as soon as its last column is written would scroll on the bottom-right
// cell, so that cell is left alone there.
TEST(RendererTerminalSize, BottomRightCellIsSkippedWhereWritingItWraps) {
    TerminalCaps caps = Caps(16);
    caps.lastColumnWraps = true;
    for (const int rows : {25, 10}) {
        SCOPED_TRACE(rows);
        RendererRig rig(caps, rows, rows == 25 ? 80 : 21);
        rig.show(PatternScreen(80));
        EXPECT_EQ(rig.terminal.text(rows, rig.terminal.columns()), " ");
        if (rows == 25) {
            EXPECT_NE(rig.terminal.text(rows, rig.terminal.columns() - 1), " ");
        }
        EXPECT_EQ(rig.terminal.scrolledRows(), 0);
    }
}

// There a blank is erased in its own background instead, so that the cell does not keep the
// terminal's own colour (white in a light terminal).
TEST(RendererTerminalSize, ABlankBottomRightCellTakesItsBackgroundWithoutWriting) {
    TerminalCaps caps = Caps(16);
    caps.lastColumnWraps = true;
    RendererRig rig(caps);
    rig.terminal.feed("\x1b[47m\x1b[2J");  // a light terminal's own background
    Screen screen = BlankScreen();
    Put(screen, 25, 79, "  ", 7, 1);
    rig.show(screen);
    EXPECT_EQ(rig.terminal.pcBackground(25, 80), 1);
    EXPECT_EQ(rig.terminal.pcBackground(25, 79), 1);
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);
}

// Growing the terminal back: the owner invalidates, and the screen is whole again.
TEST(RendererTerminalSize, ResizeBackRepaintsWithoutTheNotice) {
    Renderer renderer(Caps(16));
    const Screen screen = PatternScreen(80);
    VtermScreen small(20, 50);
    small.feed(renderer.frame(screen, true, 20, 50));
    VtermScreen full(25, 80);
    // The same terminal grown: what it showed stays, including the notice on row 20.
    for (int row = 1; row <= 20; ++row)
        full.feed("\x1b[" + std::to_string(row) + ";1H" + small.row(row));
    renderer.invalidate();
    full.feed(renderer.frame(screen, true, 25, 80));
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(full.row(row), ExpectedRow(screen, row, 80)) << row;
    EXPECT_FALSE(full.cell(20, 1).reverse);
}

// On a larger terminal the screen stays at the top left and the rest is blanked once, so shell
// text left there does not frame the game.
TEST(RendererTerminalSize, LargerTerminalKeepsTopLeftAndBlanksTheRest) {
    RendererRig rig(Caps(16), 30, 100);
    rig.terminal.feed("\x1b[44m");
    for (int row = 1; row <= 30; ++row)
        rig.terminal.feed("\x1b[" + std::to_string(row) + ";1H" + std::string(100, '%'));
    rig.terminal.feed("\x1b[0m");
    const Screen screen = PatternScreen(80);
    rig.show(screen);
    SCOPED_TRACE(rig.terminal.picture());
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(rig.terminal.block(row, row), ExpectedRow(screen, row, 80)) << row;
    EXPECT_EQ(rig.terminal.block(26, 30), "\n\n\n\n");
    EXPECT_EQ(rig.terminal.cell(3, 90).bg, -1);
    EXPECT_EQ(rig.terminal.cell(28, 10).bg, -1);
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);
}

TEST(RendererTerminalSize, UnknownSizeCountsAsExactFit) {
    Renderer renderer(Caps(16));
    VtermScreen terminal;
    const Screen screen = PatternScreen(80);
    terminal.feed(renderer.frame(screen, true, 0, 0));
    EXPECT_EQ(terminal.row(25), ExpectedRow(screen, 25, 80));
    EXPECT_EQ(renderer.frame(screen, true, 0, 0), "");
}

}  // namespace
}  // namespace sneer::testing
