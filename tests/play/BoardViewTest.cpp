// The board view and the status lines as the screen shows them, and the board delay.
// Coordinates: maze cells for what is shown, screen rows/columns for where it appears.
#include <gtest/gtest.h>

#include <string>

#include "play/BoardView.h"
#include "tests/support/PlayRig.h"
#include "tests/support/ScreenDump.h"

namespace sneer {
namespace {

using testing::PlayRig;
using testing::XY;

// Expected screens are written with '#' for the dark shade (0xB2) and '@' for the face (0x01).
std::string Glyphs(std::string text) {
    for (char& ch : text) {
        if (ch == '#') ch = '\xB2';
        if (ch == '@') ch = '\x01';
    }
    return text;
}

// The screen cell at the top-left character of maze cell (x, y) seen from the player.
const Cell& CellOrigin(const Screen& screen, XY player, int x, int y) {
    // The player's own cell lands on row 12, column 13, and each cell is three characters square.
    // From (2, 2), cell (3, 3) starts at row 15, column 16. The sum knows nothing of wrapping, so
    // pass only cells that the view reaches without crossing a border.
    return screen.at((y - player.y + 4) * 3, (x - player.x + 4) * 3 + 1);
}

// Every test gets a fresh rig, but the cases looped over inside one test share it, so whatever one
// case changes is still there for the next.
class BoardView : public ::testing::Test {
protected:
    void Draw() {
        // The view is drawn from the codes in the grid, so the player's mark has to be there
        // before DrawBoard runs. It replaces whatever code the cell held.
        rig.state.cell(rig.state.playerX, rig.state.playerY) = CellCode::Player;
        DrawBoard(rig.game);
    }
    // Inside the fixture and its tests this method hides the type of the same name, which is why
    // the test bodies write sneer::Screen for the type.
    std::string Screen(int from, int to) const {
        return testing::Block(rig.console.screen(), from, to);
    }

    PlayRig rig;
};

// From (2, 2) the view shows the columns 9, 1, 2, 3, 4 and the rows 9, 1, 2, 3, 4.
TEST_F(BoardView, StartCellOfLevelOneWithItsStatusLines) {
    Draw();
    // The five leading newlines are the blank rows 1 to 5. The view fills rows 6 to 20, row 21 is
    // blank, and rows 22 to 24 hold the level markers, the spare lives and the score. Row 25 is
    // the empty text after the last newline. Blanks at the end of a row are left out.
    EXPECT_EQ(Screen(1, 25), Glyphs("\n\n\n\n\n"
                                    "         ###\n"
                                    "       $ ### $  $  $\n"
                                    "         ###\n"
                                    "      ###############\n"
                                    "      ###############\n"
                                    "      ###############\n"
                                    "         ###x x\n"
                                    "       $ ###\\_/ $  $\n"
                                    "         ###\n"
                                    "         ###   ###\n"
                                    "       $ ### $ ### $\n"
                                    "         ###   ###\n"
                                    "         ###   ###\n"
                                    "       $ ### $ ### $\n"
                                    "         ###   ###\n"
                                    "\n"
                                    "$\n"
                                    "@  @\n"
                                    "Score: 0\n"));
}

// From (9, 9) the view shows the columns 7, 8, 9, 10, 2 and the rows 7, 8, 9, 10, 2.
TEST_F(BoardView, ViewWrapsPastTheFarBorder) {
    // The player's picture stays at row 12, column 13 even here. After 10 the view goes on with 2,
    // not 1, so the border wall appears once at the seam rather than twice.
    rig.PutPlayer(9, 9);
    Draw();
    EXPECT_EQ(Screen(6, 20), Glyphs("         ###   ###\n"
                                    "       $ ### $ ### $\n"
                                    "         ###   ###\n"
                                    "      ######   ###\n"
                                    "      ###### $ ### $\n"
                                    "      ######   ###\n"
                                    "            x x###\n"
                                    "       $  $ \\_/### $\n"
                                    "               ###\n"
                                    "      ###############\n"
                                    "      ###############\n"
                                    "      ###############\n"
                                    "               ###\n"
                                    "       $  $  $ ### $\n"
                                    "               ###"));
}

TEST_F(BoardView, MonochromeDisplayShowsTheSameTextInEightyColumns) {
    rig.state.colourMonitor = 0;
    rig.console.SetTextWidth(80);
    Draw();
    const sneer::Screen& screen = rig.console.screen();
    EXPECT_EQ(screen.columns, 80);
    // These are the same 21 columns as on the 40-column screen: the view keeps its place at the
    // left and is not centred in the wider row.
    EXPECT_EQ(testing::Row(screen, 13).substr(0, 21), Glyphs("       $ ###\\_/ $  $ "));
    EXPECT_EQ(testing::Block(screen, 22, 24), Glyphs("$\n@  @\nScore: 0"));
}

TEST_F(BoardView, CellColoursOnBothDisplays) {
    // Cells around (2, 2) of level 1 given every code.
    rig.state.cell(3, 2) = CellCode::Enemy;
    rig.state.cell(4, 3) = CellCode::Tunnel;
    rig.state.cell(3, 3) = CellCode::FakeWall;
    rig.state.cell(4, 4) = CellCode::Empty;
    // On the monochrome display every code has the same grey on black, so there only the pictures
    // tell the cells apart.
    struct Case {
        const char* name;
        XY cell;
        int colourFg, colourBg, monoFg, monoBg;
    };
    const Case cases[] = {
        {"wall", {1, 1}, 1, 0, 7, 0},    {"fake wall", {3, 3}, 1, 0, 7, 0},
        {"player", {2, 2}, 14, 0, 7, 0}, {"enemy", {3, 2}, 12, 0, 7, 0},
        {"dollar", {2, 3}, 10, 0, 7, 0}, {"tunnel", {4, 3}, 15, 0, 7, 0},
        {"empty", {4, 4}, 0, 0, 7, 0},
    };
    // Both displays are drawn on one rig, so the monochrome pass also shows that a redraw replaces
    // the colours left by the pass before.
    for (int monitor : {1, 0}) {
        rig.state.colourMonitor = monitor;
        Draw();
        const sneer::Screen& screen = rig.console.screen();
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << (monitor ? " colour" : " monochrome"));
            // Every character of the cell's picture, not only its first, takes the cell's colours.
            for (int r = 0; r < 3; ++r)
                for (int col = 0; col < 3; ++col) {
                    // This is the sum in CellOrigin with the player fixed at (2, 2), plus the
                    // offset inside the picture. The enemy at (3, 2) covers rows 12 to 14 and
                    // columns 16 to 18.
                    const Cell& cell =
                        screen.at((c.cell.y + 2) * 3 + r, (c.cell.x + 2) * 3 + 1 + col);
                    EXPECT_EQ(cell.fg, monitor ? c.colourFg : c.monoFg);
                    EXPECT_EQ(cell.bg, monitor ? c.colourBg : c.monoBg);
                    EXPECT_FALSE(cell.blink);
                }
        }
        const Cell& status = screen.at(24, 1);
        EXPECT_EQ(status.fg, monitor ? 15 : 0);
        EXPECT_EQ(status.bg, monitor ? 3 : 7);
        // DrawBoard leaves the status colours current for the "Game Over" text.
        EXPECT_EQ(rig.console.foreground(), monitor ? 15 : 0);
        EXPECT_EQ(rig.console.background(), monitor ? 3 : 7);
    }
}

TEST_F(BoardView, WallColoursFollowTheLevelCount) {
    // The colour numbers come back as the screen shows them: foreground 16..31 blinks, and a
    // background of 8..15 shows as 0..7. From level count 17 on the pairs of 1..16 come round again.
    struct Case {
        int levelCount;
        int fg, bg;
        bool blink;
    };
    // Level count 16 gives foreground 16 and background 15, which show as a blinking 0 on 7. Level
    // count 9 gives 9 on 8, and the 8 shows as 0.
    const Case cases[] = {
        {1, 1, 0, false},   {2, 2, 1, false},  {8, 8, 7, false},  {9, 9, 0, false},
        {15, 15, 6, false}, {16, 0, 7, true},  {17, 1, 0, false}, {18, 2, 1, false},
        {32, 0, 7, true},   {33, 1, 0, false},
    };
    rig.state.cell(3, 3) = CellCode::FakeWall;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelCount);
        rig.state.levelCount = c.levelCount;
        Draw();
        // A real wall and a fake one are checked side by side, since any difference in colour
        // would give the fake one away.
        for (XY wall : {XY{1, 1}, XY{3, 3}}) {
            const Cell& cell = CellOrigin(rig.console.screen(), rig.player(), wall.x, wall.y);
            EXPECT_EQ(cell.fg, c.fg);
            EXPECT_EQ(cell.bg, c.bg);
            EXPECT_EQ(cell.blink, c.blink);
        }
    }
}

TEST(WallColours, StayInsideTheConsoleRangeAtEveryLevelCount) {
    // Past 16 this loop checks only the range, the background one below the foreground, and that
    // both kinds of wall agree. The exact pairs after the wrap are checked in the test above, for
    // 17, 18, 32 and 33.
    for (int levelCount = 1; levelCount <= 1000; ++levelCount) {
        CellColours wall = ColoursOf(CellCode::Wall, levelCount);
        ASSERT_TRUE(wall.foreground >= 1 && wall.foreground <= 16) << levelCount;
        ASSERT_EQ(wall.background, wall.foreground - 1) << levelCount;
        ASSERT_EQ(ColoursOf(CellCode::FakeWall, levelCount), wall) << levelCount;
        if (levelCount <= 16) {
            ASSERT_EQ(wall.foreground, levelCount);
        }
    }
}

TEST_F(BoardView, MonochromeWallsStayGreyPastLevelCountSixteen) {
    rig.state.colourMonitor = 0;
    // On the colour display this count would give 1 on 0, so a wall that still followed the count
    // would fail here.
    rig.state.levelCount = 17;
    Draw();
    const Cell& cell = CellOrigin(rig.console.screen(), rig.player(), 1, 1);
    EXPECT_EQ(cell.fg, 7);
    EXPECT_EQ(cell.bg, 0);
}

TEST_F(BoardView, StatusLines) {
    // One life is the one in play, so the faces number lives - 1. Each level marker takes two
    // columns, which puts the cursor at 2 * levelCount + 1: column 7 for level 3 and 21 for level
    // 10. With random levels or in hidden mode there are no markers and it stays in column 1.
    struct Case {
        const char* name;
        int lives, score, levelCount, hiddenMode;
        std::string rows22to24;
        int cursorColumn;  // on row 22, behind the last level marker
        XY player{2, 2};
    };
    // A face is printed with two blanks behind it, so the thirteenth starts in column 37 and ends
    // in 39. A fourteenth would need columns 40 to 42.
    const std::string thirteenFaces = "@  @  @  @  @  @  @  @  @  @  @  @  @";
    // In the case with fourteen spare lives, the face and its two blanks cover "Sco" and leave
    // "re: 0". That result depends on the score being printed before the faces.
    const Case cases[] = {
        {"last life", 1, 0, 1, 0, "$\n\nScore: 0", 3},
        {"one spare life", 2, 0, 1, 0, "$\n@\nScore: 0", 3},
        {"three spare lives", 4, 120, 3, 0, "$ $ $\n@  @  @\nScore: 120", 7},
        // The fourteenth face does not fit the 40 columns and starts row 24, over the score line.
        {"fourteen spare lives", 15, 0, 1, 0, "$\n" + thirteenFaces + "\n@  re: 0", 3},
        {"tenth level", 3, 0, 10, 0, "$ $ $ $ $ $ $ $ $ $\n@  @\nScore: 0", 21},
        {"random levels", 3, 0, 11, 0, "\n@  @\nScore: 0", 1},
        {"hidden mode", 3, 0, 5, 1, "\n@  @\n 2  2 Score: 0", 1},
        {"hidden mode shows x before y", 3, 0, 5, 1, "\n@  @\n 3  7 Score: 0", 1, {3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawing blanks only the first twenty columns of the lower status rows, so without this
        // the thirteen faces of one case would still show in the next.
        rig.console.ClearScreen();
        rig.state.lives = c.lives;
        rig.state.score = c.score;
        rig.state.levelCount = c.levelCount;
        rig.state.hiddenMode = c.hiddenMode;
        rig.PutPlayer(c.player.x, c.player.y);
        Draw();
        EXPECT_EQ(Screen(22, 24), Glyphs(c.rows22to24));
        EXPECT_EQ(rig.console.screen().cursorRow, 22);
        EXPECT_EQ(rig.console.screen().cursorColumn, c.cursorColumn);
    }
}

TEST_F(BoardView, StaleStatusTextIsBlankedInTheFirstTwentyColumns) {
    rig.state.lives = 1;
    // The 25 letters reach five columns past the blanked part. With one life no face is drawn, so
    // row 23 becomes twenty blanks and the five letters left over; on row 24 the score takes eight
    // of the twenty.
    for (int row : {23, 24}) {
        rig.console.MoveCursor(row, 1);
        rig.console.PrintText("XXXXXXXXXXXXXXXXXXXXXXXXX");
    }
    Draw();
    EXPECT_EQ(Screen(23, 24),
              std::string(20, ' ') + "XXXXX\nScore: 0" + std::string(12, ' ') + "XXXXX");
}

TEST_F(BoardView, DelayFollowsTheDrawingAndScalesWithTurnPolls) {
    struct Case {
        int turnPolls;
        Nanos delay;
    };
    // Both cases come to two microseconds a poll: 10000 polls make 20 ms and 500 make 1 ms.
    const Case cases[] = {{10000, std::chrono::milliseconds(20)},
                          {500, std::chrono::milliseconds(1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnPolls);
        rig.state.turnPolls = c.turnPolls;
        // The waits of the previous case must go, or front() below would return one of those. The
        // frame counter runs on, so its value is noted instead.
        rig.terminal.waits.clear();
        int framesBefore = rig.terminal.frames;
        Nanos start = rig.clock.now();
        Draw();
        // The comparison is exact: drawing itself may not move the rig's clock, only the delay
        // may.
        EXPECT_EQ(rig.clock.now() - start, c.delay);
        // This has to stop the test on failure, because front() on an empty container is
        // undefined.
        ASSERT_FALSE(rig.terminal.waits.empty());
        // The board went out before the first wait began, and the last frame is what was drawn.
        EXPECT_GT(rig.terminal.waits.front().framesBefore, framesBefore);
        EXPECT_EQ(rig.terminal.lastFrame.cells, rig.console.screen().cells);
    }
}

}  // namespace
}  // namespace sneer
