// The console probe run from a shell in a tmux pane, so tests can see what it left behind: the
// terminal settings before and after it and its exit status; or run as a job of an interactive
// shell. Either way found from outside, for tests that signal it or write on its terminal.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>

#include "tests/e2e/ShellRig.h"
#include "tests/support/TmuxSession.h"

namespace sneer::testing {

inline constexpr const char* kProbeBinary = CONSOLE_PROBE_BINARY;
inline constexpr auto kProbeTimeout = std::chrono::seconds(10);
// The last line the probe draws before it waits for keys.
inline constexpr const char* kProbeReady = "Type keys; q ends.";

class ProbeInShell : public ProgramInShell {
public:
    // epilogue: shell commands run after the probe, e.g. output that shows the colours it left.
    // redirections and prologue: as ProgramInShell takes them.
    explicit ProbeInShell(TmuxOptions options = {}, const std::string& epilogue = "",
                          const std::string& redirections = "", const std::string& prologue = "")
        : ProgramInShell({kProbeBinary, "console-probe", kProbeTimeout}, std::move(options),
                         redirections, epilogue, prologue) {}

    // Waits until the probe has drawn its lines and waits for keys.
    bool waitReady() { return pane().waitForText(kProbeReady, kProbeTimeout); }

    // Waits until the probe shows text on row 25.
    bool waitRow25(const std::string& text) { return waitForRow(25, text); }

    // Waits until the probe is ready, then presses "x": row 25 shows its codes and the
    // console's cursor stands right after them.
    bool showFirstKey() {
        if (!waitReady()) return false;
        pane().sendKeys("x");
        return waitRow25("Key: 120");
    }

    // Where a test that acts on the probe from outside starts: the first key shown, the probe's
    // process and the pane's terminal found. Fatal failures otherwise, so it is called under
    // ASSERT_NO_FATAL_FAILURE.
    void startAndFind() {
        ASSERT_TRUE(showFirstKey());
        process_ = pid();
        ASSERT_NE(process_, 0);
        tty_ = pane().status().tty;
    }
    // After startAndFind: the probe's process and its terminal device.
    pid_t process() const { return process_; }
    const std::string& tty() const { return tty_; }

private:
    pid_t process_ = 0;
    std::string tty_;
};

// Starts the probe as a job of the shell, waits until it is ready for keys and finds its
// process. Fatal failures otherwise, so it is called under ASSERT_NO_FATAL_FAILURE.
inline void StartProbeAsJob(JobControlShell& shell, pid_t& process) {
    ASSERT_TRUE(shell.run(ShellQuote(kProbeBinary)));
    ASSERT_TRUE(shell.pane().waitForText(kProbeReady, kProbeTimeout));
    process = ChildNamed(shell.pane().status().pid, "console-probe");
    ASSERT_NE(process, 0);
}

// Waits until the probe's process is stopped.
inline bool WaitForStop(TmuxSession& pane, pid_t process) {
    return pane.waitFor([&] { return ProcessState(process) == 'T'; }, kProbeTimeout,
                        "the probe to stop");
}

}  // namespace sneer::testing
