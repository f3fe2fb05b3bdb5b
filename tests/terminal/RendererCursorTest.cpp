// The terminal cursor: hidden while the game runs, shown at the screen cursor in its shape and
// the typing colour while a line is typed, and given back shown, in the terminal's own shape and
// colour, at the start of a fresh line by finish.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/RendererRig.h"

namespace sneer::testing {
namespace {

TEST(RendererCursor, HiddenWhileTheGameRuns) {
    RendererRig rig;
    Screen screen = BlankScreen();
    screen.cursorRow = 22;
    screen.cursorColumn = 5;
    rig.show(screen);
    EXPECT_FALSE(rig.terminal.cursorVisible());
    screen.cursorRow = 3;
    EXPECT_EQ(rig.show(screen), "") << "a hidden cursor's moves send nothing";
}

struct CursorCase {
    int screenColumns;
    int cursorRow;
    int cursorColumn;
    CursorShape shape;
    int terminalRow;
    int terminalColumn;
    int vtermShape;  // 1 block, 2 underline
};

constexpr CursorCase kCursorCases[] = {
    {80, 22, 5, CursorShape::Underline, 22, 5, 2},
    {80, 1, 1, CursorShape::Block, 1, 1, 1},
    {80, 25, 81, CursorShape::Underline, 25, 80, 2},  // past the right edge: on the last column
    {40, 22, 5, CursorShape::Underline, 22, 9, 2},    // the left half of a doubled cell
    {40, 10, 41, CursorShape::Block, 10, 79, 1},
    {40, 25, 40, CursorShape::Underline, 25, 79, 2},
};

TEST(RendererCursor, ShownAtTheScreenCursorInItsShape) {
    for (const CursorCase& c : kCursorCases) {
        SCOPED_TRACE(::testing::Message() << c.screenColumns << " columns, cursor " << c.cursorRow
                                          << "," << c.cursorColumn);
        RendererRig rig;
        rig.terminal.feed("\x1b[5 q");  // a blinking underline of the user's own
        Screen screen = BlankScreen(c.screenColumns);
        Put(screen, c.cursorRow, 1, "? ");
        screen.cursorRow = c.cursorRow;
        screen.cursorColumn = c.cursorColumn;
        screen.cursorShape = c.shape;
        rig.show(screen);
        EXPECT_TRUE(rig.terminal.cursorVisible());
        EXPECT_EQ(rig.terminal.cursorRow(), c.terminalRow);
        EXPECT_EQ(rig.terminal.cursorColumn(), c.terminalColumn);
        EXPECT_EQ(rig.terminal.cursorShape(), c.vtermShape);
        EXPECT_FALSE(rig.terminal.cursorBlinks());
        EXPECT_EQ(rig.terminal.scrolledRows(), 0);
    }
}

// A blank takes whatever foreground is set, so one in the typing colour may well be drawn black;
// the Linux console draws its cursor in the foreground of the cell under it, which must then be
// the typing colour, or the cursor is black on black.
TEST(RendererCursor, TheBlankUnderTheCursorHasItsOwnForeground) {
    for (int screenColumns : {40, 80}) {
        SCOPED_TRACE(::testing::Message() << screenColumns << " columns");
        RendererRig rig;
        Screen screen = BlankScreen(screenColumns);
        // The blanks after the green x are drawn in green, whatever foreground they hold.
        Put(screen, 24, 1, "? ", 13);
        Put(screen, 24, 3, "x", 10);
        Put(screen, 24, 4, "      ", 13);
        screen.cursorRow = 24;
        screen.cursorColumn = 5;
        screen.cursorShape = CursorShape::Underline;
        rig.show(screen);
        EXPECT_EQ(rig.terminal.pcForeground(24, rig.terminal.cursorColumn()), 13);
        // Typed over and moved on: the next blank gets it too, and an unchanged frame sends
        // nothing.
        Put(screen, 24, 5, "y", 13);
        screen.cursorColumn = 6;
        rig.show(screen);
        EXPECT_EQ(rig.terminal.pcForeground(24, rig.terminal.cursorColumn()), 13);
        EXPECT_EQ(rig.show(screen), "");
    }
}

// Typing a line: each key changes a cell and moves the cursor; a move alone is a change too.
// The block over a letter never takes that letter's own colour, which would hide it where the
// terminal draws the letter in the cell's foreground; over a blank it is the typing colour.
TEST(RendererCursor, TheCursorColourLeavesTheLetterUnderItReadable) {
    TerminalCaps caps = Caps(16);
    for (int colour = 0; colour < 16; ++colour)
        caps.cursor.colour[static_cast<std::size_t>(colour)] = "<" + std::to_string(colour) + ">";
    caps.cursor.colourReset = "<reset>";
    RendererRig rig(caps);
    Screen screen = BlankScreen();
    Put(screen, 22, 1, "? yes ", 5);
    screen.cursorRow = 22;
    screen.cursorColumn = 6;
    screen.cursorShape = CursorShape::Block;
    EXPECT_NE(rig.show(screen).find("<5>"), std::string::npos) << "the typing colour on a blank";
    screen.cursorColumn = 3;
    EXPECT_NE(rig.show(screen).find("<13>"), std::string::npos) << "the other brightness on y";
    Put(screen, 22, 3, "Y", 14);
    EXPECT_NE(rig.show(screen).find("<6>"), std::string::npos) << "and the other way round";
    EXPECT_NE(rig.renderer.finish(screen).find("<reset>"), std::string::npos);
}

TEST(RendererCursor, MovesAndShapeChangesAreSent) {
    RendererRig rig;
    Screen screen = BlankScreen();
    screen.cursorShape = CursorShape::Underline;
    screen.cursorRow = 24;
    screen.cursorColumn = 3;
    Put(screen, 24, 1, "? ");
    rig.show(screen);

    Put(screen, 24, 3, "y");
    screen.cursorColumn = 4;
    rig.show(screen);
    EXPECT_EQ(rig.terminal.block(24, 24), "? y");
    EXPECT_EQ(rig.terminal.cursorColumn(), 4);
    EXPECT_TRUE(rig.terminal.cursorVisible());

    screen.cursorColumn = 3;
    EXPECT_NE(rig.show(screen), "");
    EXPECT_EQ(rig.terminal.cursorColumn(), 3);

    screen.cursorShape = CursorShape::Block;
    EXPECT_NE(rig.show(screen), "");
    EXPECT_EQ(rig.terminal.cursorShape(), 1);
    EXPECT_EQ(rig.show(screen), "");

    screen.cursorShape = CursorShape::Hidden;
    rig.show(screen);
    EXPECT_FALSE(rig.terminal.cursorVisible());
}

TEST(RendererCursor, NoShapeSequencesWhereTheTerminalHasNone) {
    RendererRig rig(Caps(8, true, false));
    Screen screen = BlankScreen();
    screen.cursorShape = CursorShape::Underline;
    std::string sent = rig.show(screen);
    screen.cursorShape = CursorShape::Block;
    sent += rig.show(screen);
    const std::string finished = rig.renderer.finish(screen);
    rig.terminal.feed(finished);
    sent += finished;
    EXPECT_EQ(sent.find(" q"), std::string::npos);
    EXPECT_TRUE(rig.terminal.cursorVisible());
}

// Where the terminal's cursor is left alone (neither shape nor colour can be given back) it
// keeps whatever colour the user gave it, black on the game's black in urxvt's default black on
// white. The cursor is drawn as cells instead, in the typing colour: the block as the cell in
// reverse, the underline as the cell underlined; the terminal's own stays hidden, and every cell
// it leaves, and the last at the end, is drawn as the screen has it again.
TEST(RendererCursor, WhereTheCursorIsLeftAloneItIsDrawnInTheTypingColour) {
    for (const int screenColumns : {80, 40}) {
        SCOPED_TRACE(::testing::Message() << screenColumns << " columns");
        const int scale = screenColumns == 40 ? 2 : 1;
        auto left = [&](int column) { return (column - 1) * scale + 1; };
        RendererRig rig(Caps(16, true, false));
        Screen screen = BlankScreen(screenColumns);
        Put(screen, 22, 1, "? yes ", 5);
        screen.cursorRow = 22;
        screen.cursorColumn = 6;
        screen.cursorShape = CursorShape::Block;
        rig.show(screen);
        EXPECT_FALSE(rig.terminal.cursorVisible()) << "the terminal's own cursor";
        for (int half = 0; half < scale; ++half) {
            const VtermCell blank = rig.terminal.cell(22, left(6) + half);
            EXPECT_TRUE(blank.reverse) << "a block of the typing colour on the blank";
            EXPECT_EQ(PcColourOfAnsi(blank.fg), 5);
        }
        screen.cursorColumn = 3;
        screen.cursorShape = CursorShape::Underline;
        rig.show(screen);
        EXPECT_FALSE(rig.terminal.cell(22, left(6)).reverse) << "the cell left behind";
        const VtermCell letter = rig.terminal.cell(22, left(3));
        EXPECT_EQ(letter.text, "y");
        EXPECT_TRUE(letter.underline);
        EXPECT_FALSE(letter.reverse);
        EXPECT_EQ(PcColourOfAnsi(letter.fg), 5);
        // Typed over: the new letter, with the cursor drawn on it again.
        Put(screen, 22, 3, "Y", 14);
        rig.show(screen);
        EXPECT_EQ(rig.terminal.cell(22, left(3)).text, "Y");
        EXPECT_TRUE(rig.terminal.cell(22, left(3)).underline);
        EXPECT_EQ(rig.show(screen), "") << "an unchanged frame sends nothing";

        screen.cursorShape = CursorShape::Hidden;
        rig.show(screen);
        EXPECT_FALSE(rig.terminal.cell(22, left(3)).underline) << "hidden: no cell drawn";
        screen.cursorShape = CursorShape::Block;
        rig.show(screen);
        rig.terminal.feed(rig.renderer.finish(screen));
        EXPECT_FALSE(rig.terminal.cell(22, left(3)).reverse) << "the screen as left at the end";
        EXPECT_EQ(rig.terminal.cell(22, left(3)).text, "Y");
        EXPECT_TRUE(rig.terminal.cursorVisible());
    }
}

// A small terminal's window holds the shown cursor; where the screen cannot be shown at all, the
// cursor stays hidden rather than showing on something else.
TEST(RendererCursor, InTheWindowOfASmallTerminalOrHidden) {
    RendererRig rig(Caps(16), 20, 80);
    Screen screen = BlankScreen();
    screen.cursorShape = CursorShape::Underline;
    screen.cursorRow = 22;
    screen.cursorColumn = 3;
    rig.show(screen);
    EXPECT_TRUE(rig.terminal.cursorVisible());
    EXPECT_EQ(rig.terminal.cursorRow(), 22 - (kScreenRows - 20)) << "the window's lowest rows";
    EXPECT_EQ(rig.terminal.cursorColumn(), 3);

    Put(screen, 1, 1, "top");
    rig.show(screen);
    EXPECT_FALSE(rig.renderer.showsScreen());
    EXPECT_FALSE(rig.terminal.cursorVisible());
}

// An entry without civis: the hidden cursor is also parked in the last cell, past the content
// and in the background, and stays there from frame to frame.
TEST(RendererCursor, WithoutAWayToHideItTheCursorIsParkedInTheLastCell) {
    TerminalCaps caps = Caps(16);
    caps.cursor.hideable = false;
    caps.lastColumnWraps = true;
    RendererRig rig(caps);
    Screen screen = BlankScreen();
    Put(screen, 10, 10, "maze", 14);
    screen.cursorRow = 11;
    screen.cursorColumn = 1;
    rig.show(screen);
    EXPECT_EQ(rig.terminal.cursorRow(), 25);
    EXPECT_EQ(rig.terminal.cursorColumn(), 80);
    EXPECT_EQ(rig.show(screen), "") << "parked, it stays without a byte";
    Put(screen, 10, 10, "MAZE", 14);
    rig.show(screen);
    EXPECT_EQ(rig.terminal.cursorRow(), 25);
    EXPECT_EQ(rig.terminal.cursorColumn(), 80);
    EXPECT_EQ(rig.terminal.pcBackground(25, 80), 0);
    // Shown for a line, it stands where the line is typed.
    screen.cursorShape = CursorShape::Underline;
    rig.show(screen);
    EXPECT_EQ(rig.terminal.cursorRow(), 11);
}

TEST(RendererFinish, ResetsColoursShowsTheCursorAndKeepsTheScreen) {
    for (const bool shapesUsed : {true, false}) {
        SCOPED_TRACE(shapesUsed);
        RendererRig rig(Caps(8));
        rig.terminal.feed("\x1b[3 q");
        Screen screen = BlankScreen(40);
        Put(screen, 24, 1, "Score:", 15, 3);
        screen.cursorRow = 24;
        screen.cursorColumn = 7;
        if (shapesUsed) {
            screen.cursorShape = CursorShape::Block;
            rig.show(screen);
            screen.cursorShape = CursorShape::Hidden;
        }
        rig.show(screen);
        const std::string bytes = rig.renderer.finish(screen);
        rig.terminal.feed(bytes);
        EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(bytes.find(" q") != std::string::npos, shapesUsed)
            << "DECSCUSR 0 only after shapes were set";
        if (shapesUsed) {
            EXPECT_EQ(rig.terminal.cursorShape(), 1) << "the terminal's own shape";
        }
        EXPECT_TRUE(rig.terminal.cursorVisible());
        // The shell goes on at the start of the next line.
        EXPECT_EQ(rig.terminal.cursorRow(), 25);
        EXPECT_EQ(rig.terminal.cursorColumn(), 1);
        EXPECT_EQ(rig.terminal.block(24, 24), "S c o r e :");
        EXPECT_EQ(rig.terminal.cell(24, 1).bg, 6) << "the game's cells keep their colours";
        // What the shell writes next comes in its own colours.
        rig.terminal.feed("$");
        const VtermCell prompt = rig.terminal.cell(25, 1);
        EXPECT_EQ(prompt.text, "$");
        EXPECT_EQ(prompt.fg, -1);
        EXPECT_EQ(prompt.bg, -1);
        EXPECT_FALSE(prompt.bold);
    }
}

}  // namespace
}  // namespace sneer::testing
