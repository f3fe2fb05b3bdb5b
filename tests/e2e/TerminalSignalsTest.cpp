// The real terminal under job control and resizing: a stop from outside gives the terminal back
// while stopped and takes it again on continuing, with the screen drawn anew; a resize redraws
// at the new size.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

#include "terminal/Renderer.h"
#include "tests/e2e/ProbeRig.h"

namespace sneer::testing {
namespace {

bool RowsAre(TmuxSession& pane, const std::vector<std::pair<int, std::string>>& expected) {
    std::vector<std::string> rows = pane.rows();
    for (const auto& [row, text] : expected)
        if (static_cast<int>(rows.size()) < row || rows[static_cast<std::size_t>(row - 1)] != text)
            return false;
    return true;
}

// What the probe shows after "x": its first two lines and the key's codes.
const std::vector<std::pair<int, std::string>> kScreenAfterX = {
    {1, "console-probe"}, {2, "yellow on blue"}, {25, "Key: 120"}};

TEST(TerminalJobControl, SuspendGivesTheTerminalBackAndForegroundTakesItAgain) {
    JobControlShell shell({}, kProbeTimeout, PromptRow::Alone);
    TmuxSession& pane = shell.pane();
    ASSERT_TRUE(shell.run("stty -g > " + ShellQuote(shell.dir().file("before"))));
    const std::string original = shell.waitFile("before");
    ASSERT_FALSE(original.empty());
    pid_t pid = 0;
    ASSERT_NO_FATAL_FAILURE(StartProbeAsJob(shell, pid));
    pane.sendKeys("x");
    ASSERT_TRUE(pane.waitFor([&] { return Row(pane, 25) == "Key: 120"; }, kProbeTimeout,
                             "the key's codes on row 25"));
    const std::string tty = pane.status().tty;
    ASSERT_NE(SttyOf(tty), original) << "the probe should hold the terminal in raw mode";
    EXPECT_TRUE(KeypadTransmit(pane));

    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(WaitForStop(pane, pid));
    // Stopped: the terminal is as the shell had it, with the cursor shown for the shell.
    EXPECT_EQ(SttyOf(tty), original);
    EXPECT_FALSE(KeypadTransmit(pane)) << "the keypad in its normal mode for the shell";
    ASSERT_TRUE(shell.waitPrompt());
    EXPECT_TRUE(pane.status().cursorVisible) << pane.describe();
    // Meanwhile something else clears the screen.
    ASSERT_TRUE(shell.run("clear; echo other program"));
    ASSERT_TRUE(pane.waitForText("other program", kProbeTimeout));

    ASSERT_TRUE(shell.run("fg"));
    // The whole screen comes back and the cursor hides again.
    ASSERT_TRUE(
        pane.waitFor([&] { return RowsAre(pane, kScreenAfterX) && !pane.status().cursorVisible; },
                     kProbeTimeout, "the probe to draw its screen again"));
    EXPECT_EQ(pane.text().find("other program"), std::string::npos) << pane.describe();
    // Raw mode again: a key counts at once, without Enter and without echo.
    EXPECT_NE(SttyOf(tty), original);
    EXPECT_TRUE(KeypadTransmit(pane));
    pane.sendKeys("y");
    ASSERT_TRUE(pane.waitFor([&] { return Row(pane, 25) == "Key: 121"; }, kProbeTimeout,
                             "the next key's codes on row 25"));

    pane.sendKeys("q");
    ASSERT_TRUE(
        pane.waitFor([&] { return ProcessState(pid) == 0; }, kProbeTimeout, "the probe to end"));
    EXPECT_EQ(SttyOf(tty), original);
}

TEST(TerminalJobControl, ContinueAfterAnUncatchableStopRedraws) {
    // SIGSTOP cannot be caught: the terminal stays raw while stopped, and only the continue is
    // seen. Whatever happened to the screen meanwhile is drawn over in full.
    ProbeInShell probe;
    TmuxSession& pane = probe.pane();
    ASSERT_NO_FATAL_FAILURE(probe.startAndFind());
    const pid_t pid = probe.process();
    const std::string& tty = probe.tty();

    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    ASSERT_TRUE(WaitForStop(pane, pid));
    WriteToTerminal(tty, "\x1b[H\x1b[2Jother program");
    ASSERT_TRUE(pane.waitForText("other program", kProbeTimeout));

    ASSERT_EQ(kill(pid, SIGCONT), 0);
    ASSERT_TRUE(pane.waitFor([&] { return RowsAre(pane, kScreenAfterX); }, kProbeTimeout,
                             "the probe to draw its screen again"));
    EXPECT_EQ(pane.text().find("other program"), std::string::npos) << pane.describe();
    pane.sendKeys("y");
    ASSERT_TRUE(probe.waitRow25("Key: 121"));
    pane.sendKeys("q");
    ASSERT_TRUE(probe.waitDone());
    EXPECT_EQ(probe.status(), 0);
    EXPECT_EQ(probe.after(), probe.before());
}

TEST(TerminalJobControl, SuspendWithoutJobControlCarriesOnAndRedraws) {
    // Under a shell without job control the kernel drops the stop, so the probe must take the
    // terminal straight back instead of being left in cooked mode.
    ProbeInShell probe;
    TmuxSession& pane = probe.pane();
    ASSERT_NO_FATAL_FAILURE(probe.startAndFind());
    const pid_t pid = probe.process();
    const std::string& tty = probe.tty();
    WriteToTerminal(tty, "\x1b[H\x1b[2Jother program");
    ASSERT_TRUE(pane.waitForText("other program", kProbeTimeout));

    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(pane.waitFor(
        [&] {
            return RowsAre(pane, {{1, "console-probe"}, {25, "Key: 120"}}) &&
                   !pane.status().cursorVisible;
        },
        kProbeTimeout, "the probe to draw its screen again"));
    EXPECT_NE(SttyOf(tty), probe.before().value_or("?"));
    pane.sendKeys("y");
    ASSERT_TRUE(probe.waitRow25("Key: 121"));
    pane.sendKeys("q");
    ASSERT_TRUE(probe.waitDone());
    EXPECT_EQ(probe.after(), probe.before());
}

// Polls predicate every millisecond until it holds or timeout passes, without asking tmux, whose
// server may be stopped.
bool PollFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Whether signalNumber waits, blocked, for the process (its thread's or its own pending set).
bool SignalWaits(pid_t pid, int signalNumber) {
    const std::string status = ReadProcFile("/proc/" + std::to_string(pid) + "/status");
    for (const char* field : {"\nSigPnd:", "\nShdPnd:"}) {
        const std::size_t at = status.find(field);
        if (at == std::string::npos) continue;
        const unsigned long long mask =
            std::stoull(status.substr(at + std::strlen(field)), nullptr, 16);
        if ((mask >> (signalNumber - 1) & 1) != 0) return true;
    }
    return false;
}

// The tmux server stopped, so that it reads nothing of its panes' output, as a terminal that has
// stopped reading; continued on every way out of the test, so that the session can be ended.
class StoppedServer {
public:
    explicit StoppedServer(pid_t server) : server_(server) { kill(server_, SIGSTOP); }
    ~StoppedServer() { resume(); }
    StoppedServer(const StoppedServer&) = delete;
    StoppedServer& operator=(const StoppedServer&) = delete;
    void resume() {
        if (server_ != 0) kill(server_, SIGCONT);
        server_ = 0;
    }

private:
    pid_t server_;
};

// Fills the output of the terminal tty to its last byte, with bytes that terminals ignore, while
// nothing reads it. The kernel moves what waits to the reading side's own buffer in its own time,
// making room again; full is when no room comes for 100 ms.
void FillOutput(const std::string& tty) {
    const int fill = open(tty.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fill, 0);
    const std::string nuls(4096, '\0');
    pollfd room{fill, POLLOUT, 0};
    do {
        while (write(fill, nuls.data(), nuls.size()) > 0) {}
    } while (poll(&room, 1, 100) > 0);
    close(fill);
}

// An ending signal ends the probe while it waits to write a frame that its terminal does not
// read. The probe then leaves the terminal to its guardian, which gives it back once the terminal
// reads again.
TEST(TerminalSignals, AnEndingSignalEndsTheProgramWhoseTerminalStoppedReading) {
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        ProbeInShell probe;
        TmuxSession& pane = probe.pane();
        ASSERT_NO_FATAL_FAILURE(probe.startAndFind());
        const pid_t pid = probe.process();
        pid_t guardian = 0;
        ASSERT_TRUE(pane.waitFor([&] { return (guardian = ChildNamed(pid, "console-probe")) != 0; },
                                 kProbeTimeout, "the probe's guardian to run"));
        const pid_t server = std::stoi(pane.tmux({"display-message", "-p", "#{pid}"}));
        StoppedServer stopped(server);
        ASSERT_TRUE(PollFor([&] { return ProcessState(server) == 'T'; }, kProbeTimeout));
        ASSERT_NO_FATAL_FAILURE(FillOutput(probe.tty()));
        // A resize draws the screen again; the probe takes the signal, and the frame waits.
        ASSERT_EQ(kill(pid, SIGWINCH), 0);
        ASSERT_TRUE(PollFor([&] { return !SignalWaits(pid, SIGWINCH) && ProcessState(pid) == 'S'; },
                            kProbeTimeout))
            << "the probe to take the resize and wait to draw";

        // Filled again, to the last byte: the give-back at the end finds no room either.
        ASSERT_NO_FATAL_FAILURE(FillOutput(probe.tty()));
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(pid, signalNumber), 0);
        // The deadline only guards against a hang.
        EXPECT_TRUE(PollFor([&] { return Ended(pid); }, kProbeTimeout))
            << "the probe did not end while its terminal read nothing";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - sent);
        std::printf("%s ended the probe %lld ms after it was sent\n", strsignal(signalNumber),
                    static_cast<long long>(took.count()));

        stopped.resume();
        ASSERT_TRUE(pane.waitFor([&] { return Ended(guardian); }, kProbeTimeout,
                                 "the guardian to give the terminal back and end"));
        ASSERT_NO_FATAL_FAILURE(probe.expectTerminalGivenBack(128 + signalNumber));
        ASSERT_TRUE(probe.before().has_value());
        EXPECT_EQ(SttyOf(probe.tty()), *probe.before());
        EXPECT_FALSE(KeypadTransmit(pane));
    }
}

TEST(TerminalResize, RedrawsAtEachNewSize) {
    ProbeInShell probe;
    TmuxSession& pane = probe.pane();
    ASSERT_TRUE(probe.showFirstKey());

    // Smaller than the screen: the terminal says so on its last row.
    pane.resize(60, 20);
    ASSERT_TRUE(pane.waitForText(kEnlargeNotice, kProbeTimeout));
    // Large enough again: the whole screen is back, row 25 included, and nothing of the notice.
    pane.resize(100, 30);
    ASSERT_TRUE(pane.waitFor([&] { return RowsAre(pane, kScreenAfterX); }, kProbeTimeout,
                             "the screen drawn again at 100 x 30"));
    EXPECT_EQ(pane.text().find(kEnlargeNotice), std::string::npos) << pane.describe();
    // Still taking keys at the new size.
    pane.sendKeys("z");
    ASSERT_TRUE(probe.waitRow25("Key: 122"));
    pane.sendKeys("q");
    ASSERT_TRUE(probe.waitDone());
    EXPECT_EQ(probe.after(), probe.before());
}

}  // namespace
}  // namespace sneer::testing
