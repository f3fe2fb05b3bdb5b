// The terminal given back when the program dies without giving it back itself: killed by a
// fatal signal or SIGKILL, the guardian child puts the settings back, shows the cursor and
// leaves a fresh line for the shell, writing nothing else; a program that ends normally leaves
// no guardian behind; and a program killed while stopped, with the terminal the shell's again,
// has its guardian leave the terminal alone.
#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/ProbeRig.h"

namespace sneer::testing {
namespace {

// The probe's guardian: its child of the same name, or 0 once the wait fails.
pid_t GuardianOf(TmuxSession& pane, pid_t program) {
    pid_t guardian = 0;
    pane.waitFor([&] { return (guardian = ChildNamed(program, "console-probe")) != 0; },
                 kProbeTimeout, "the probe's guardian to run");
    return guardian;
}

// Options for a probe that must die by the signal itself: a sanitizer build would otherwise
// catch SIGSEGV, report it and end by SIGABRT instead.
TmuxOptions DiesBySignalOptions() {
    TmuxOptions options;
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string value = asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "";
    options.env.emplace_back("ASAN_OPTIONS",
                             value + "handle_segv=0:handle_sigbus=0:handle_abort=0");
    return options;
}

TEST(TerminalGuardian, AFatalSignalOrSigkillStillGivesTheTerminalBack) {
    const int signals[] = {SIGSEGV, SIGABRT, SIGKILL};
    for (int signalNumber : signals) {
        SCOPED_TRACE(strsignal(signalNumber));
        ProbeInShell probe(DiesBySignalOptions());
        TmuxSession& pane = probe.pane();
        ASSERT_NO_FATAL_FAILURE(probe.startAndFind());
        const pid_t pid = probe.process();
        const pid_t guardian = GuardianOf(pane, pid);
        ASSERT_NE(guardian, 0);
        const std::string& tty = probe.tty();

        ASSERT_EQ(kill(pid, signalNumber), 0);
        ASSERT_TRUE(probe.waitDone());
        EXPECT_EQ(probe.status(), 128 + signalNumber);
        // The same death wakes the guardian and the shell, and which of them runs first is the
        // scheduler's choice, so the settings are read from the terminal once the guardian is done.
        ASSERT_TRUE(
            pane.waitFor([&] { return Ended(guardian); }, kProbeTimeout, "the guardian to end"));
        ASSERT_TRUE(probe.before().has_value());
        EXPECT_EQ(SttyOf(tty), *probe.before());
        PaneStatus status = pane.status();
        EXPECT_TRUE(status.cursorVisible) << pane.describe();
        EXPECT_FALSE(status.alternateScreen);
        EXPECT_EQ(status.cursorRow, 25);
        EXPECT_EQ(status.cursorColumn, 1);

        // Whatever writes next, here straight on the terminal, starts on that fresh line in the
        // terminal's own colours: the probe had bright white on red in force for its key codes.
        WriteToTerminal(tty, "next");
        ASSERT_TRUE(pane.waitFor([&] { return Row(pane, 25) == "next"; }, kProbeTimeout,
                                 "the text on row 25"));
        // What the probe drew, one row up: the guardian's fresh line at the bottom scrolled it.
        // Nothing else came on the screen.
        std::vector<std::string> expected(25, "");
        expected[0] = "yellow on blue";
        expected[1] = "light green on black";
        expected[2] = "Type keys; q ends.";
        expected[23] = "Key: 120";
        expected[24] = "next";
        EXPECT_EQ(pane.rows(), expected) << pane.describe();
        StyledScreen screen = pane.styledScreen();
        const TermCell& next = screen.at(25, 1);
        EXPECT_EQ(next.fg, TermColour::Default()) << Describe(next.fg);
        EXPECT_EQ(next.bg, TermColour::Default()) << Describe(next.bg);
        EXPECT_FALSE(next.bold);
    }
}

// Scrolling margins that end above the last row, as an earlier program killed while it kept a
// line of its own at the bottom (apt's progress bar) or scrolled a part of the screen (an
// ncurses program's csr) leaves them. A line feed on the last row, below the margins, scrolls
// nothing there: the fresh line is the last row itself, with the probe's key codes on it in
// bright white on red, and only erasing it gives the shell a clean line.
TEST(TerminalGuardian, UnderMarginsLeftByAnEarlierProgramASigkillStillLeavesACleanLastLine) {
    ProbeInShell probe({}, "", "", "printf '\\033[1;24r'");
    TmuxSession& pane = probe.pane();
    ASSERT_NO_FATAL_FAILURE(probe.startAndFind());
    const pid_t pid = probe.process();
    const pid_t guardian = GuardianOf(pane, pid);
    ASSERT_NE(guardian, 0);
    ASSERT_TRUE(pane.waitForSteadyScreen(kProbeTimeout));
    const StyledScreen before = pane.styledScreen();
    ASSERT_NE(before.at(25, 1), TermCell{}) << "nothing drawn on the last row";

    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(probe.waitDone());
    ASSERT_TRUE(
        pane.waitFor([&] { return Ended(guardian); }, kProbeTimeout, "the guardian to end"));
    auto asExpected = [&] {
        const PaneStatus status = pane.status();
        if (!status.cursorVisible || status.cursorRow != 25 || status.cursorColumn != 1)
            return false;
        const StyledScreen after = pane.styledScreen();
        if (after.rows != before.rows || after.columns != before.columns) return false;
        for (int row = 1; row < 25; ++row)
            if (after.cells[static_cast<std::size_t>(row - 1)] !=
                before.cells[static_cast<std::size_t>(row - 1)])
                return false;
        for (int column = 1; column <= after.columns; ++column)
            if (after.at(25, column) != TermCell{}) return false;
        return true;
    };
    EXPECT_TRUE(pane.waitFor(asExpected, kProbeTimeout,
                             "the probe's rows kept as they were above a last row erased in the "
                             "terminal's own colours, with the cursor at its start"));
}

TEST(TerminalGuardian, NoGuardianRemainsAfterANormalEnd) {
    ProbeInShell probe;
    TmuxSession& pane = probe.pane();
    ASSERT_NO_FATAL_FAILURE(probe.startAndFind());
    const pid_t pid = probe.process();
    const pid_t guardian = GuardianOf(pane, pid);
    ASSERT_NE(guardian, 0);

    pane.sendKeys("q");
    ASSERT_NO_FATAL_FAILURE(probe.expectTerminalGivenBack(0));
    // Reaped by the probe itself, not left as a zombie for someone else.
    EXPECT_TRUE(pane.waitFor([&] { return ProcessState(guardian) == 0; }, kProbeTimeout,
                             "the guardian to be gone (state now '" +
                                 std::string(1, ProcessState(guardian)) + "')"));
}

TEST(TerminalGuardian, AProgramKilledWhileStoppedLeavesTheShellsTerminalAlone) {
    JobControlShell shell({}, kProbeTimeout, PromptRow::OverOldText);
    TmuxSession& pane = shell.pane();
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartProbeAsJob(shell, pid));
    const pid_t guardian = GuardianOf(pane, pid);
    ASSERT_NE(guardian, 0);
    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(WaitForStop(pane, pid));
    ASSERT_TRUE(shell.waitPrompt());

    // Half a command line, still in the terminal's line buffer: a guardian that took the
    // terminal now would flush it and move the cursor away.
    pane.sendKeys("echo sur");
    ASSERT_TRUE(pane.waitFor([&] { return pane.text().find("$ echo sur") != std::string::npos; },
                             kProbeTimeout, "the typed text echoed"));
    const PaneStatus before = pane.status();
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    ASSERT_TRUE(
        pane.waitFor([&] { return Ended(guardian); }, kProbeTimeout, "the guardian to end"));
    const PaneStatus after = pane.status();
    EXPECT_EQ(after.cursorRow, before.cursorRow) << pane.describe();
    EXPECT_EQ(after.cursorColumn, before.cursorColumn) << pane.describe();

    pane.sendKeys("vived > " + ShellQuote(shell.dir().file("line")));
    pane.sendKey("Enter");
    EXPECT_EQ(shell.waitFile("line"), "survived\n") << pane.describe();
}

}  // namespace
}  // namespace sneer::testing
