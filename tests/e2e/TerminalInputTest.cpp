// The real terminal's input side: raw mode hands every key over as its code (no signal keys, no
// flow control, no line editing), named keys arrive as PC key texts, the end of input ends the
// program, and without a terminal the program refuses to start.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/e2e/ProbeRig.h"
#include "tests/support/HandMadeTerminfo.h"
#include "tests/support/PseudoTerminal.h"
#include "tests/support/Subprocess.h"

namespace sneer::testing {
namespace {

using namespace std::chrono_literals;

struct KeyCase {
    const char* name;
    std::string bytes;    // sent as raw bytes when not empty
    const char* tmuxKey;  // otherwise pressed by tmux key name
    const char* row25;
};

TEST(TerminalInput, EveryKeyArrivesAsItsCode) {
    const KeyCase cases[] = {
        // Keys the terminal driver would act on itself in cooked mode.
        {"Ctrl+C is a key, not an interrupt", "\x03", nullptr, "Key: 3"},
        {"Ctrl+Z is a key, not a stop", "\x1a", nullptr, "Key: 26"},
        {"Ctrl+\\ is a key, not a quit", "\x1c", nullptr, "Key: 28"},
        {"Ctrl+S is a key, not a pause", "\x13", nullptr, "Key: 19"},
        {"Ctrl+V is a key, not a literal-next", "\x16", nullptr, "Key: 22"},
        {"Ctrl+D is a key, not the end of input", "\x04", nullptr, "Key: 4"},
        {"Backspace", "\x7f", nullptr, "Key: 8"},
        {"Enter", "", "Enter", "Key: 13"},
        {"Up", "", "Up", "Key: 0 72"},
        {"Left", "", "Left", "Key: 0 75"},
        {"Home", "", "Home", "Key: 0 71"},
        {"Page Down", "", "NPage", "Key: 0 81"},
        {"Delete", "", "DC", "Key: 0 83"},
        {"F1", "", "F1", "Key: 0 59"},
        {"F10", "", "F10", "Key: 0 68"},
        {"F12", "", "F12", "Key: 0 134"},
        {"a typed e acute is its code page 437 byte", "\xc3\xa9", nullptr, "Key: 130"},
        {"a digit after all that", "7", nullptr, "Key: 55"},
    };
    for (const char* terminal : {"screen", "xterm-256color"}) {
        SCOPED_TRACE(terminal);
        TmuxOptions options;
        options.terminal = terminal;
        ProbeInShell probe(options);
        ASSERT_TRUE(probe.waitReady());
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(c.name);
            if (!c.bytes.empty())
                probe.pane().sendBytes(c.bytes);
            else
                probe.pane().sendKey(c.tmuxKey);
            // One key that does not come through stops the run: after a lost Ctrl+C or a
            // paused output every later wait would only time out as well.
            if (!probe.waitRow25(c.row25)) {
                ADD_FAILURE() << "no key codes shown for " << c.name;
                break;
            }
        }
        // Nothing typed was echoed by the terminal driver onto the screen.
        std::vector<std::string> rows = probe.pane().rows();
        for (std::size_t row = 4; row < 24 && row < rows.size(); ++row)
            EXPECT_EQ(rows[row], "") << "row " << row + 1;
        probe.pane().sendKeys("q");
        ASSERT_TRUE(probe.waitDone());
        EXPECT_EQ(probe.status(), 0);
        EXPECT_EQ(probe.after(), probe.before());
    }
}

// A terminfo entry whose key strings are the game's own keys ("q", Enter, Esc, Ctrl+C, a line
// feed, Backspace) and whose keypad mode has no string to end it: every one of those keys still
// arrives as itself, "q" still ends the program, and the keypad mode is never turned on.
TEST(TerminalInput, AHandMadeEntryTakesNoKeyAway) {
    HandMadeTerminfo terminfo(kKeysTakenSource);
    if (!terminfo.ok()) GTEST_SKIP() << terminfo.error();
    TmuxOptions options;
    options.terminal = kKeysTakenTerm;
    options.env.emplace_back("TERMINFO", terminfo.directory());
    ProbeInShell probe(options);
    ASSERT_TRUE(probe.waitReady());
    const KeyCase cases[] = {
        {"Enter", "\r", nullptr, "Key: 13"},      {"Esc alone", "\x1b", nullptr, "Key: 27"},
        {"Ctrl+C", "\x03", nullptr, "Key: 3"},    {"a line feed", "\n", nullptr, "Key: 13"},
        {"Backspace", "\x7f", nullptr, "Key: 8"}, {"the entry's Right", "", "Right", "Key: 0 77"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Shown after another key, so that each key's own codes are awaited.
        probe.pane().sendBytes("x");
        ASSERT_TRUE(probe.waitRow25("Key: 120"));
        if (!c.bytes.empty())
            probe.pane().sendBytes(c.bytes);
        else
            probe.pane().sendKey(c.tmuxKey);
        ASSERT_TRUE(probe.waitRow25(c.row25));
    }
    EXPECT_FALSE(KeypadTransmit(probe.pane())) << "a keypad mode that nothing would turn off";
    probe.pane().sendBytes("q");
    probe.expectTerminalGivenBack(0);
    EXPECT_FALSE(KeypadTransmit(probe.pane()));
}

// The probe started with the given standard streams, TERM and LANG set for it.
pid_t Spawn(int in, int out, int err, const std::string& controllingTty = "") {
    ChildOptions options;
    options.env = {{{"TERM", "screen"}, {"LANG", "C.UTF-8"}}, {"LC_ALL"}};
    options.in = in;
    options.out = out;
    options.err = err;
    options.controllingTty = controllingTty;
    return StartChild({kProbeBinary}, options);
}

TEST(TerminalInput, EndOfInputEndsTheProgramPromptly) {
    // The terminal goes away under the program: it must notice and end, not wait forever or spin.
    struct HangUpCase {
        const char* name;
        bool controlling;  // the hang-up then also sends SIGHUP to the program
    };
    const HangUpCase cases[] = {{"terminal that is not the controlling one", false},
                                {"controlling terminal", true}};
    for (const HangUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        PseudoTerminal pty;
        int slave = pty.openSlave();
        ASSERT_GE(slave, 0);
        int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_t pid = Spawn(slave, slave, devNull, c.controlling ? pty.slaveName() : "");
        close(slave);
        close(devNull);
        std::string shown = pty.readUntil(kProbeReady, kProbeTimeout);
        ASSERT_NE(shown.find(kProbeReady), std::string::npos) << shown;

        pty.closeMaster();
        ChildEnd result = WaitForChild(pid, std::chrono::steady_clock::now() + 5000ms);
        ASSERT_FALSE(result.killed) << "still running after its terminal went away";
        if (c.controlling) {
            // Whichever the program sees first, the hang-up of input or SIGHUP, it ends on it.
            EXPECT_TRUE(result.status == 0 || result.signal == SIGHUP)
                << "status " << result.status.value_or(-1) << " signal "
                << result.signal.value_or(-1);
        } else {
            EXPECT_EQ(result.status, 0);
            EXPECT_FALSE(result.signal.has_value());
        }
    }
}

TEST(TerminalInput, WithoutATerminalTheProgramRefusesToStart) {
    struct StreamsCase {
        const char* name;
        bool stdinIsTerminal;
        bool stdoutIsTerminal;
    };
    const StreamsCase cases[] = {{"neither stream a terminal", false, false},
                                 {"only standard input a terminal", true, false},
                                 {"only standard output a terminal", false, true}};
    for (const StreamsCase& c : cases) {
        SCOPED_TRACE(c.name);
        PseudoTerminal pty;
        int slave = pty.openSlave();
        int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
        int outPipe[2];
        int errPipe[2];
        ASSERT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
        pid_t pid = Spawn(c.stdinIsTerminal ? slave : devNull,
                          c.stdoutIsTerminal ? slave : outPipe[1], errPipe[1]);
        close(outPipe[1]);
        close(errPipe[1]);
        close(slave);
        close(devNull);
        ChildEnd result = WaitForChild(pid, std::chrono::steady_clock::now() + 5000ms);
        ASSERT_FALSE(result.killed);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(ReadWaiting(errPipe[0]),
                  "console-probe: needs a terminal on standard input and output\n");
        EXPECT_EQ(ReadWaiting(outPipe[0]), "");
        EXPECT_EQ(pty.drain(), "");
        close(outPipe[0]);
        close(errPipe[0]);
    }
}

}  // namespace
}  // namespace sneer::testing
