// A detached tmux session on its own server, for end-to-end tests of the real binary: start a
// command in a pane of a given size, type into it, read back what the pane shows (text, colours,
// cursor, alternate screen) and how its process ended. Works without a terminal on standard input.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/StyledCapture.h"

namespace sneer::testing {

struct TmuxOptions {
    int columns = 80;
    int rows = 25;
    // TERM inside the pane: tmux's own default "screen", or "tmux-256color", "xterm-256color".
    std::string terminal = "screen";
    // Set in the pane's environment on top of the test's own. An empty value hides a variable
    // from the locale (setlocale ignores empty LC_* values).
    std::vector<std::pair<std::string, std::string>> env = {
        {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_CTYPE", ""}};
    // Directory the command starts in; empty: the test's own.
    std::string workingDirectory;
};

struct PaneStatus {
    int cursorRow = 1;     // 1-based
    int cursorColumn = 1;  // 1-based
    bool cursorVisible = true;
    bool alternateScreen = false;
    bool dead = false;
    // How the pane's process ended, for failure messages only: tmux 3.3 now and then marks a pane
    // dead and never learns its exit status, so a test that needs the status records it itself.
    std::optional<int> exitStatus;  // set once dead and exited normally
    std::optional<int> exitSignal;  // set once dead and killed by a signal
    int pid = 0;                    // the pane's process (the command, or the shell running it)
    int columns = 0;
    int rows = 0;
    std::string tty;  // the pane's terminal device, e.g. /dev/pts/3
};

class TmuxSession {
public:
    // Starts command (run by /bin/sh -c) in a new detached session. Throws std::runtime_error
    // when tmux cannot start it.
    explicit TmuxSession(const std::string& command, TmuxOptions options = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Types text as literal UTF-8 characters.
    void sendKeys(std::string_view literal);
    // Presses keys by tmux name: "Enter", "Up", "F1", "C-c", "Escape".
    void sendKey(const std::string& keyName);
    // Sends raw bytes to the pane, any values 0..255.
    void sendBytes(std::string_view bytes);
    // Changes the pane's size; the program gets SIGWINCH.
    void resize(int columns, int rows);

    // The visible rows as text, trailing spaces removed, row 1 first.
    std::vector<std::string> rows();
    // All rows joined with '\n'.
    std::string text();
    // The visible cells with their colours and attributes.
    StyledScreen styledScreen();
    PaneStatus status();

    // Polls predicate until it holds or timeout passes. On timeout returns false and prints what
    // was awaited, the pane status and the screen, so the failing test shows what the user saw.
    bool waitFor(const std::function<bool()>& predicate, std::chrono::milliseconds timeout,
                 std::string_view what);
    // Waits until some row contains text.
    bool waitForText(std::string_view text, std::chrono::milliseconds timeout);
    // Waits until the pane's process has ended.
    bool waitForExit(std::chrono::milliseconds timeout);
    // Waits until two captures in a row, text, colours and cursor, are the same: the program
    // has drawn all it had to draw.
    bool waitForSteadyScreen(std::chrono::milliseconds timeout);

    // A printable picture of the pane: status line and the rows framed, for failure messages.
    std::string describe();

    const std::string& socketName() const { return socket_; }
    const TmuxOptions& options() const { return options_; }

    // Runs tmux on this session's server; returns its standard output. Throws std::runtime_error
    // with tmux's message when it fails.
    std::string tmux(std::vector<std::string> arguments);

private:
    std::string socket_;
    std::string socketPath_;  // the server's socket file, removed at the end
    TmuxOptions options_;
    bool alive_ = false;
};

}  // namespace sneer::testing
