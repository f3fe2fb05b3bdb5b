// The window a terminal smaller than the screen shows: all rows and columns with something on
// them, the shown cursor among them, no notice while they fit, and the offset held while it still
// holds them, so "Game Over" on row 25 does not move the board.
// Coordinates: screen rows/columns for Put; terminal rows/columns for the VtermScreen.
#include <gtest/gtest.h>

#include <string>

#include "tests/terminal/RendererRig.h"

namespace sneer::testing {
namespace {

// The title as it stands once drawn: text on rows 1 to 23, row 24 blank.
Screen Title() {
    Screen screen = BlankScreen();
    Put(screen, 1, 20, "  MEAN SNEER", 12);
    Put(screen, 9, 16, "Press <ENTER> to play.", 14);
    Put(screen, 23, 20, "rights notice", 5);
    screen.cursorRow = 24;
    return screen;
}

// Play in 40 columns: the board from row 6, the status lines on rows 22 to 24, the screen cyan.
Screen Play() {
    Screen screen = BlankScreen(40);
    for (auto& row : screen.cells)
        for (Cell& cell : row) cell = Cell{' ', 15, 3, false};
    for (int row = 6; row <= 20; ++row) Put(screen, row, 7, "###############", 1, 3);
    Put(screen, 22, 1, "$", 14, 3);
    Put(screen, 23, 1, "\x01", 15, 3);
    Put(screen, 24, 1, "Score: 0", 0, 7);
    return screen;
}

bool NoNotice(VtermScreen& terminal) {
    for (int row = 1; row <= terminal.rows(); ++row)
        if (terminal.row(row).find(kEnlargeNotice) != std::string::npos) return false;
    return true;
}

TEST(RendererWindow, EightyByTwentyFourShowsTheTitleFromTheTop) {
    RendererRig rig(Caps(16), 24, 80);
    rig.show(Title());
    SCOPED_TRACE(rig.terminal.picture());
    EXPECT_TRUE(rig.renderer.showsScreen());
    EXPECT_TRUE(NoNotice(rig.terminal));
    EXPECT_EQ(rig.terminal.row(1).substr(19, 12), "  MEAN SNEER");
    EXPECT_EQ(rig.terminal.row(23).substr(19, 13), "rights notice");
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);
}

TEST(RendererWindow, EightyByTwentyFourHoldsTheTypingCursor) {
    RendererRig rig(Caps(16), 24, 80);
    Screen screen = BlankScreen();
    Put(screen, 1, 1, "top line");
    Put(screen, 23, 1, "(default=yes)");
    Put(screen, 24, 1, "? ");
    screen.cursorRow = 24;
    screen.cursorColumn = 3;
    screen.cursorShape = CursorShape::Underline;
    Put(screen, 25, 1, "");  // nothing on row 25
    rig.show(screen);
    SCOPED_TRACE(rig.terminal.picture());
    EXPECT_TRUE(NoNotice(rig.terminal));
    EXPECT_EQ(rig.terminal.block(1, 1), "top line");
    EXPECT_EQ(rig.terminal.block(24, 24), "?");
    EXPECT_TRUE(rig.terminal.cursorVisible());
    EXPECT_EQ(rig.terminal.cursorRow(), 24);
    EXPECT_EQ(rig.terminal.cursorColumn(), 3);
}

TEST(RendererWindow, GameOverComesIntoViewWithoutMovingTheBoard) {
    RendererRig rig(Caps(16), 24, 80);
    rig.show(Title());
    Screen play = Play();
    rig.show(play);
    SCOPED_TRACE(rig.terminal.picture());
    EXPECT_TRUE(NoNotice(rig.terminal));
    // Rows 2 to 25 of the screen: the board from the terminal's row 5.
    EXPECT_EQ(rig.terminal.text(5, 13), "#");
    EXPECT_EQ(rig.terminal.block(23, 23), "S c o r e :   0");
    Put(play, 25, 1, "Game Over", 15, 3);
    rig.show(play);
    EXPECT_TRUE(NoNotice(rig.terminal));
    EXPECT_EQ(rig.terminal.text(5, 13), "#") << "the board stays where it was";
    EXPECT_EQ(rig.terminal.block(24, 24), "G a m e   O v e r");
    EXPECT_EQ(rig.terminal.cell(24, 30).bg, 6) << "the cyan screen right to the edge";
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);
}

// A screen that uses all 25 rows cannot be shown by 24: the notice names both sizes.
TEST(RendererWindow, AllTwentyFiveRowsUsedGetsTheNotice) {
    RendererRig rig(Caps(16), 24, 80);
    Screen screen = Title();
    Put(screen, 25, 1, "Game Over");
    rig.show(screen);
    SCOPED_TRACE(rig.terminal.picture());
    EXPECT_FALSE(rig.renderer.showsScreen());
    EXPECT_NE(rig.terminal.row(23).find("Please enlarge the terminal to 37 x 25 (it is 80 x 24)."),
              std::string::npos);
    EXPECT_EQ(rig.terminal.block(24, 24), std::string(kNoticeWayOut));
    EXPECT_FALSE(rig.terminal.cursorVisible());
}

// Narrower terminals see the columns that hold something: a 40-column play screen whose
// content ends in column 21 (terminal column 42) fits 60 terminal columns whole.
TEST(RendererWindow, NarrowerTerminalsSeeTheColumnsInUse) {
    RendererRig rig(Caps(16), 25, 60);
    rig.show(Play());
    SCOPED_TRACE(rig.terminal.picture());
    EXPECT_TRUE(rig.renderer.showsScreen());
    EXPECT_TRUE(NoNotice(rig.terminal));
    EXPECT_EQ(rig.terminal.text(6, 13), "#");
    EXPECT_EQ(rig.terminal.text(6, 41), "#");
    EXPECT_EQ(rig.terminal.scrolledRows(), 0);

    // Text that begins further right moves the window, which then holds the columns in use.
    RendererRig right(Caps(16), 25, 40);
    Screen screen = BlankScreen();
    Put(screen, 3, 50, "far right");
    right.show(screen);
    EXPECT_TRUE(right.renderer.showsScreen());
    EXPECT_NE(right.terminal.row(3).find("far right"), std::string::npos)
        << right.terminal.picture();
}

}  // namespace
}  // namespace sneer::testing
