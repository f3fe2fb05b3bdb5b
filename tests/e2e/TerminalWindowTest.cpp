// The real binary on terminals smaller than its 25-row screen: an 80 x 24 pane shows every
// screen whole through a window that holds all there is on it ("Game Over", which needs a lost
// game, is checked on the renderer in tests/terminal/RendererWindowTest.cpp), and a
// terminal too small for that shows the notice and holds the game, asleep in the kernel, until
// it grows or Ctrl+C ends the program. Coordinates: pane rows and columns counted from 1.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/syscall.h>  // IWYU pragma: keep (SYS_ppoll, as syscall(2) has it)

#include <sstream>
#include <string>

#include "terminal/Renderer.h"
#include "tests/e2e/ShellRig.h"
#include "tests/support/TmuxSession.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kWait = 10s;

class SmallGame : public ProgramInShell {
public:
    SmallGame(int columns, int rows)
        : ProgramInShell({MEAN_SNEER_BINARY, "mean-sneer", kWait}, Options(columns, rows)) {}

private:
    static TmuxOptions Options(int columns, int rows) {
        TmuxOptions options;
        options.columns = columns;
        options.rows = rows;
        options.terminal = "tmux-256color";
        return options;
    }
};

// The pane row that contains text, or 0.
int RowWith(TmuxSession& pane, const std::string& text) {
    const std::vector<std::string> rows = pane.rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].find(text) != std::string::npos) return static_cast<int>(i) + 1;
    return 0;
}

bool ShowsNotice(TmuxSession& pane) { return RowWith(pane, std::string(kEnlargeNotice)) != 0; }

// The system call the process sleeps in and its timeout argument, from /proc/<pid>/syscall:
// "number arg1 arg2 arg3 ...".
struct Sleep {
    long call = -1;
    std::string timeout;
};
Sleep SleepOf(pid_t pid) {
    std::istringstream fields(ReadProcFile("/proc/" + std::to_string(pid) + "/syscall"));
    Sleep sleep;
    std::string fds, count;
    fields >> sleep.call >> fds >> count >> sleep.timeout;
    return sleep;
}

TEST(TerminalWindow, EightyByTwentyFourShowsEveryScreenWithoutTheNotice) {
    SmallGame game(80, 24);
    TmuxSession& pane = game.pane();
    // The title: rows 1 to 23 of the screen, row 24 blank.
    ASSERT_TRUE(pane.waitFor([&] { return RowWith(pane, "Copyright") == 23; }, kWait,
                             "the title's last line on row 23"));
    EXPECT_EQ(RowWith(pane, "MEAN SNEER"), 1);
    EXPECT_FALSE(ShowsNotice(pane)) << pane.describe();

    // The question scrolls the title's first rows away: the window then takes the screen's rows
    // 2 to 25, which puts the answer line (the screen's row 24) on the pane's row 23.
    pane.sendKeys("c");
    ASSERT_TRUE(game.waitForRow(23, "?"));
    EXPECT_EQ(RowWith(pane, "(default=yes)"), 22);
    PaneStatus typing = pane.status();
    EXPECT_TRUE(typing.cursorVisible);
    EXPECT_EQ(typing.cursorRow, 23);
    EXPECT_EQ(typing.cursorColumn, 3);
    EXPECT_FALSE(ShowsNotice(pane));

    // Play on a colour display: rows 2 to 25 of the screen, the score line on the pane's row 23.
    pane.sendKeys("y");
    pane.sendKey("Enter");
    pane.sendKey("Enter");
    const std::string score = "S c o r e :";
    ASSERT_TRUE(pane.waitFor([&] { return RowWith(pane, score) != 0; }, kWait, "play"));
    const int scoreRow = RowWith(pane, score);
    EXPECT_EQ(scoreRow, 23);
    EXPECT_FALSE(ShowsNotice(pane)) << pane.describe();

    pane.sendKeys("q");
    ASSERT_TRUE(
        pane.waitFor([&] { return RowWith(pane, "MEAN SNEER") == 1; }, kWait, "the title again"));
    pane.sendKeys("q");
    ASSERT_NO_FATAL_FAILURE(game.expectTerminalGivenBack(0));
}

TEST(TerminalWindow, TooSmallHoldsTheGameAsleepUntilItGrows) {
    SmallGame game(80, 25);
    TmuxSession& pane = game.pane();
    ASSERT_TRUE(pane.waitFor([&] { return RowWith(pane, "Copyright") == 23; }, kWait, "title"));
    const pid_t pid = game.pid();
    ASSERT_NE(pid, 0);
    pane.sendKey("Enter");
    ASSERT_TRUE(pane.waitFor([&] { return RowWith(pane, "S c o r e :") != 0; }, kWait, "play"));

    pane.resize(60, 12);
    ASSERT_TRUE(pane.waitFor([&] { return ShowsNotice(pane); }, kWait, "the notice"));
    EXPECT_NE(RowWith(pane, "(it is 60 x 12)"), 0) << pane.describe();
    EXPECT_NE(pane.text().find("Ctrl+C ends it."), std::string::npos) << pane.describe();
    // Held: asleep in ppoll without a timeout, so no turn, key wait or delay runs out.
    ASSERT_TRUE(pane.waitFor([&] { return SleepOf(pid).call == SYS_ppoll; }, kWait,
                             "the game asleep in ppoll"));
    EXPECT_EQ(SleepOf(pid).timeout, "0x0") << "a hold has no deadline";

    // A key typed while held acts once the terminal is large enough: "q" leaves play.
    pane.sendKeys("q");
    ASSERT_TRUE(pane.waitFor([&] { return SleepOf(pid).call == SYS_ppoll; }, kWait, "asleep"));
    EXPECT_EQ(SleepOf(pid).timeout, "0x0");
    EXPECT_TRUE(ShowsNotice(pane));
    pane.resize(80, 25);
    ASSERT_TRUE(pane.waitFor([&] { return RowWith(pane, "MEAN SNEER") == 1; }, kWait,
                             "the title after the hold"));
    EXPECT_FALSE(ShowsNotice(pane));

    // Held again, Ctrl+C ends the program with the terminal given back and no notice left.
    pane.resize(30, 10);
    ASSERT_TRUE(pane.waitFor([&] { return ShowsNotice(pane); }, kWait, "the notice again"));
    pane.sendKey("C-c");
    ASSERT_NO_FATAL_FAILURE(game.expectTerminalGivenBack(128 + SIGINT));
    EXPECT_FALSE(ShowsNotice(pane)) << pane.describe();
    EXPECT_EQ(pane.text().find("Ctrl+C"), std::string::npos) << pane.describe();
}

// A window made smaller while the game is stopped: the stopped game is told nothing (the shell,
// in the foreground then, gets the SIGWINCH), so on fg it asks the size again, and shows the
// notice instead of drawing for the size it had.
TEST(TerminalWindow, ShrunkWhileStoppedTheGameShowsTheNoticeAfterFg) {
    TmuxOptions options;
    options.terminal = "tmux-256color";
    JobControlShell shell(options, kWait, PromptRow::OverOldText);
    TmuxSession& pane = shell.pane();
    ASSERT_TRUE(shell.run(ShellQuote(MEAN_SNEER_BINARY) + " 2>/dev/null"));
    ASSERT_TRUE(pane.waitFor([&] { return RowWith(pane, "Copyright") != 0; }, kWait, "title"));
    const pid_t pid = ChildNamed(pane.status().pid, "mean-sneer");
    ASSERT_NE(pid, 0);
    pane.sendKey("Enter");
    ASSERT_TRUE(pane.waitFor([&] { return RowWith(pane, "S c o r e :") != 0; }, kWait, "play"));

    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(pane.waitFor([&] { return ProcessState(pid) == 'T'; }, kWait, "the game to stop"));
    ASSERT_TRUE(shell.waitPrompt());
    pane.resize(30, 10);
    ASSERT_TRUE(shell.run("fg"));
    ASSERT_TRUE(pane.waitFor([&] { return ShowsNotice(pane); }, kWait, "the notice after fg"));
    EXPECT_NE(RowWith(pane, "(it is 30 x 10)"), 0) << pane.describe();
    pane.sendKey("C-c");
    ASSERT_TRUE(pane.waitFor([&] { return ProcessState(pid) == 0; }, kWait, "the game to end"));
}

}  // namespace
}  // namespace sneer::testing
