// The real terminal given back on every way out of the program: the "q" key through EndProgram
// and each terminating signal leave the terminal settings exactly as found, the cursor shown on
// a fresh line below the last screen, the keypad in its normal mode, the last screen in view and the alternate
// screen never used. A terminal that cannot place the cursor is refused before anything is sent.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "tests/e2e/ProbeRig.h"

namespace sneer::testing {
namespace {

struct EndCase {
    const char* name;
    std::function<void(ProbeInShell&, pid_t)> end;
    int expectedStatus;  // as the shell reports it: 128 + n for signal n
};

void Kill(pid_t pid, int signalNumber) { ASSERT_EQ(kill(pid, signalNumber), 0); }

TEST(TerminalRestore, EveryWayOutGivesTheTerminalBackAsFound) {
    const EndCase cases[] = {
        {"q through EndProgram", [](ProbeInShell& probe, pid_t) { probe.pane().sendKeys("q"); }, 0},
        {"SIGTERM", [](ProbeInShell&, pid_t pid) { Kill(pid, SIGTERM); }, 128 + SIGTERM},
        {"SIGHUP", [](ProbeInShell&, pid_t pid) { Kill(pid, SIGHUP); }, 128 + SIGHUP},
        {"SIGINT", [](ProbeInShell&, pid_t pid) { Kill(pid, SIGINT); }, 128 + SIGINT},
        {"SIGQUIT", [](ProbeInShell&, pid_t pid) { Kill(pid, SIGQUIT); }, 128 + SIGQUIT},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeInShell probe;
        ASSERT_TRUE(probe.waitReady());
        EXPECT_FALSE(probe.pane().status().alternateScreen);
        EXPECT_FALSE(probe.pane().status().cursorVisible) << probe.pane().describe();
        EXPECT_TRUE(KeypadTransmit(probe.pane())) << "keypad-transmit mode while it runs";
        // A key leaves the console's cursor at a known place: row 25, right after its codes.
        ASSERT_TRUE(probe.showFirstKey());
        pid_t pid = probe.pid();
        ASSERT_NE(pid, 0);

        c.end(probe, pid);
        ASSERT_NO_FATAL_FAILURE(probe.expectTerminalGivenBack(c.expectedStatus));
        EXPECT_FALSE(KeypadTransmit(probe.pane()));

        // The shell goes on at the start of a fresh line below the last row, which scrolls the
        // last screen up by one; it stays in view, drawn on the normal screen, not the alternate.
        PaneStatus pane = probe.pane().status();
        EXPECT_EQ(pane.cursorRow, 25);
        EXPECT_EQ(pane.cursorColumn, 1);
        std::vector<std::string> rows = probe.pane().rows();
        ASSERT_GE(rows.size(), 24u);
        EXPECT_EQ(rows[0], "yellow on blue");
        EXPECT_EQ(rows[23], "Key: 120");
    }
}

TEST(TerminalRestore, ShellOutputAfterTheProgramHasTheDefaultColours) {
    const char* ways[] = {"q", "SIGTERM"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        ProbeInShell probe({}, "printf 'shell'");
        ASSERT_TRUE(probe.waitReady());
        // The probe shows key codes in bright white on red, so a missing reset would show.
        probe.pane().sendBytes("\x01");
        ASSERT_TRUE(probe.waitRow25("Key: 1"));
        if (std::string(way) == "q") {
            probe.pane().sendKeys("q");
        } else {
            pid_t pid = probe.pid();
            ASSERT_NE(pid, 0);
            Kill(pid, SIGTERM);
        }
        ASSERT_TRUE(probe.waitDone());
        StyledScreen screen = probe.pane().styledScreen();
        // The second line, scrolled up by the fresh line below, keeps its blue background
        // (colour 1, the terminal's blue 4).
        EXPECT_EQ(screen.at(1, 1).text, "y");
        EXPECT_EQ(screen.at(1, 1).bg, TermColour::Palette(4)) << Describe(screen.at(1, 1).bg);
        // The shell writes on at the start of that fresh line, in the terminal's own colours.
        const TermCell& shell = screen.at(25, 1);
        EXPECT_EQ(shell.text, "s") << probe.pane().describe();
        EXPECT_EQ(shell.fg, TermColour::Default()) << Describe(shell.fg);
        EXPECT_EQ(shell.bg, TermColour::Default()) << Describe(shell.bg);
        EXPECT_FALSE(shell.bold);
        EXPECT_FALSE(shell.blink);
        EXPECT_FALSE(shell.reverse);
    }
}

TEST(TerminalRestore, ATerminalThatCannotPlaceTheCursorIsRefused) {
    TmuxOptions options;
    options.terminal = "dumb";
    ProbeInShell probe(options, "", " 2> err");
    ASSERT_NO_FATAL_FAILURE(probe.expectTerminalGivenBack(1));
    const std::optional<std::string> message = probe.dir().read("err");
    ASSERT_TRUE(message.has_value());
    EXPECT_NE(message->find("\"dumb\" cannot place the cursor"), std::string::npos) << *message;
    EXPECT_EQ(probe.pane().text().find_first_not_of('\n'), std::string::npos)
        << "nothing written to the terminal\n"
        << probe.pane().describe();
}

// Too few file descriptors for the guardian's socket: a game killed then would leave the terminal
// raw, so it does not start, as for a terminal that cannot place the cursor.
// Only where the probe is not sanitized: UBSan checks an object's type by probing memory through
// a pipe, for which so few file descriptors leave no room, and then takes every object for a
// wrong one. The plain build runs it; a skip in the sanitized one would read as a missing package.
#if !PROBE_SANITIZED
TEST(TerminalRestore, TooFewFileDescriptorsForTheGuardianAreRefused) {
    for (int limit : {4, 5}) {
        SCOPED_TRACE("ulimit -n " + std::to_string(limit));
        TempDirectory scripts;
        const std::string limited = scripts.file("limited");
        std::ofstream(limited) << "#!/bin/sh\nulimit -n " << limit << "\nexec "
                               << ShellQuote(kProbeBinary) << "\n";
        ASSERT_EQ(chmod(limited.c_str(), 0700), 0);
        ProgramInShell program({limited, "console-probe", kProbeTimeout}, {}, " 2> err");
        ASSERT_NO_FATAL_FAILURE(program.expectTerminalGivenBack(1));
        const std::optional<std::string> message = program.dir().read("err");
        ASSERT_TRUE(message.has_value());
        EXPECT_NE(message->find("console-probe: cannot start the process that gives the terminal "
                                "back should the game be killed: too few file descriptors "
                                "(the limit, ulimit -n, is " +
                                std::to_string(limit) + ")"),
                  std::string::npos)
            << *message;
        EXPECT_EQ(program.pane().text().find_first_not_of('\n'), std::string::npos)
            << "nothing written to the terminal\n"
            << program.pane().describe();
    }
}
#endif  // !PROBE_SANITIZED

}  // namespace
}  // namespace sneer::testing
