// The renderer's finish on the caps that xterm's profile gives: the terminal handed back in its
// own colours and cursor shape, as the profile made from its terminfo entry describes them.
#include <gtest/gtest.h>

#include <string>

#include "platform/TerminalProfile.h"
#include "tests/terminal/RendererRig.h"

namespace sneer::testing {
namespace {

// The plain screen "q" leaves (spaces in 7 on 0) is cleared again in the terminal's own colours,
// with the shell at the top left; on xterm the shape goes back with its own steady block, never
// with DECSCUSR 0, which xterm reads as a blinking block.
TEST(RendererFinish, PlainScreenInTheTerminalsColoursAndXtermsOwnShape) {
    TerminfoEntry xterm;
    xterm.found = true;
    xterm.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    TerminalIdentity identity;
    identity.term = "xterm";
    RendererRig rig(ProfileOf(identity, xterm).caps);
    Screen screen = BlankScreen();
    screen.cursorShape = CursorShape::Block;
    Put(screen, 24, 1, "? ");
    screen.cursorRow = 24;
    screen.cursorColumn = 3;
    rig.show(screen);
    screen = BlankScreen();
    rig.show(screen);
    const std::string bytes = rig.renderer.finish(screen);
    rig.terminal.feed(bytes);
    EXPECT_EQ(bytes.find("\x1b[0 q"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b[2 q"), std::string::npos);
    EXPECT_NE(bytes.find("\x1b]112\a"), std::string::npos) << "the cursor's colour given back";
    EXPECT_EQ(rig.terminal.cursorRow(), 1);
    EXPECT_EQ(rig.terminal.cursorColumn(), 1);
    for (const int row : {1, 12, 25}) {
        for (const int column : {1, 40, 80}) {
            EXPECT_EQ(rig.terminal.cell(row, column).bg, -1) << row << "," << column;
        }
    }
}

// The game changes no cursor's blink, so an end that set no shape leaves the blink as the user
// had it, whatever the entry's cnorm does to the blink mode (xterm's and alacritty's turn it
// off, kitty's on). Where the family's reset is the user's own setting it is sent at every end,
// as alacritty's blinking cursor otherwise comes back steady; xterm's is a guess, sent only once
// a shape was set.
TEST(RendererFinish, TheBlinkTheUserHadSurvivesAnEndThatSetNoShape) {
    struct Case {
        const char* term;
        const char* normalCursor;
        bool resetSent;
    };
    const Case cases[] = {
        {"xterm", "\x1b[?12l\x1b[?25h", false},
        {"alacritty", "\x1b[?12l\x1b[?25h", true},
        {"xterm-kitty", "\x1b[?12h\x1b[?25h", true},
    };
    for (const Case& c : cases) {
        for (const bool blinking : {true, false}) {
            SCOPED_TRACE(std::string(c.term) + (blinking ? ", blinking" : ", steady"));
            TerminfoEntry entry;
            entry.found = true;
            entry.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
            entry.hideCursor = "\x1b[?25l";
            entry.normalCursor = c.normalCursor;
            TerminalIdentity identity;
            identity.term = c.term;
            RendererRig rig(ProfileOf(identity, entry).caps);
            rig.terminal.feed(blinking ? "\x1b[?12h" : "\x1b[?12l");
            Screen screen = BlankScreen();
            Put(screen, 1, 1, "MEAN SNEER");
            screen.cursorShape = CursorShape::Hidden;
            rig.show(screen);
            const std::string bytes = rig.renderer.finish(screen);
            rig.terminal.feed(bytes);
            EXPECT_TRUE(rig.terminal.cursorVisible());
            EXPECT_EQ(bytes.find("\x1b[0 q") != std::string::npos, c.resetSent);
            EXPECT_EQ(bytes.find("\x1b[2 q"), std::string::npos) << "no guess at xterm's shape";
            if (!c.resetSent) {
                EXPECT_EQ(rig.terminal.cursorBlinks(), blinking);
            }
        }
    }
}

}  // namespace
}  // namespace sneer::testing
