// A program run from a shell in a tmux pane, for end-to-end tests of the real terminal: a plain
// shell that saves the terminal settings (stty -g) before and after the program and its exit
// status, and an interactive shell with job control. Also what the tests read about processes
// and terminals from outside.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Subprocess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TmuxSession.h"

namespace sneer::testing {

// The contents of a small file under /proc, or "" when it cannot be read.
inline std::string ReadProcFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The process state letter of /proc/<pid>/stat ('S' sleeping, 'T' stopped), or 0.
inline char ProcessState(pid_t pid) {
    std::string stat = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Ended: no process left, or only an unreaped entry for whoever adopted it.
inline bool Ended(pid_t pid) {
    const char state = ProcessState(pid);
    return state == 0 || state == 'Z';
}

// A child of parent whose command name is name, or 0.
inline pid_t ChildNamed(pid_t parent, const std::string& name) {
    std::istringstream children(ReadProcFile("/proc/" + std::to_string(parent) + "/task/" +
                                             std::to_string(parent) + "/children"));
    pid_t child = 0;
    while (children >> child)
        if (ReadProcFile("/proc/" + std::to_string(child) + "/comm") == name + "\n") return child;
    return 0;
}

// Writes bytes straight to the pane's terminal, as another program sharing it would.
inline void WriteToTerminal(const std::string& tty, const std::string& bytes) {
    int fd = open(tty.c_str(), O_WRONLY | O_NOCTTY);
    ASSERT_GE(fd, 0) << tty;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// The settings of a terminal device as stty -g prints them.
inline std::string SttyOf(const std::string& tty) {
    return RunProgram({"/bin/sh", "-c", "stty -g < " + ShellQuote(tty)}).out;
}

// True while the pane's keypad is in keypad-transmit mode: the application keypad (DECKPAM) and
// application cursor keys (DECCKM) that the screen entry's smkx turns on.
inline bool KeypadTransmit(TmuxSession& pane) {
    return pane.tmux({"display-message", "-p", "#{keypad_flag}#{keypad_cursor_flag}"}) == "11\n";
}

// Row number of the pane as text, or "" when the pane has fewer rows.
inline std::string Row(TmuxSession& pane, int number) {
    std::vector<std::string> rows = pane.rows();
    return number <= static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(number - 1)]
                                                   : "";
}

// The program a rig runs: its path, its process name (/proc/<pid>/comm) and how long to wait
// for anything it should show or do.
struct ShellProgram {
    std::string binary;
    std::string processName;
    std::chrono::milliseconds timeout;
};

class ProgramInShell {
public:
    // redirections: for the program's standard streams, e.g. " < /dev/null > out 2> err", where
    // the words out and err stand for files in the rig's directory.
    // epilogue: shell commands run after the program, e.g. output that shows the colours it left.
    // prologue: shell commands run before it, e.g. what an earlier program left on the terminal.
    // The shell must not write on the pane itself: sh reports a child ended by a signal
    // ("Terminated") on the stderr in force for that command, so the program runs under an inner
    // sh whose stderr is /dev/null and gets the terminal back as its own stderr through fd 3.
    // At the end the shell sleeps instead of ending, because tmux hides the cursor of a dead pane.
    ProgramInShell(ShellProgram program, TmuxOptions options, const std::string& redirections = "",
                   const std::string& epilogue = "", const std::string& prologue = "")
        : program_(std::move(program)),
          pane_("ulimit -c 0; exec 3>&2; " + (prologue.empty() ? "" : prologue + "; ") +
                    "stty -g > " + ShellQuote(dir_.file("before")) + "; sh -c " +
                    ShellQuote("exec \"$0\" 2>&3 3>&-" + Redirect(redirections)) + " " +
                    ShellQuote(program_.binary) + " 2>/dev/null; echo $? > " +
                    ShellQuote(dir_.file("status")) + "; stty -g > " +
                    ShellQuote(dir_.file("after")) + "; " +
                    (epilogue.empty() ? "" : epilogue + "; ") + ": > " +
                    ShellQuote(dir_.file("done")) + "; exec sleep 3600",
                options) {}

    TmuxSession& pane() { return pane_; }
    const TempDirectory& dir() const { return dir_; }

    std::string row(int number) { return Row(pane_, number); }

    bool waitForRow(int number, const std::string& text) {
        return pane_.waitFor([&] { return row(number) == text; }, program_.timeout,
                             "row " + std::to_string(number) + " to read [" + text + "]");
    }

    // The program's process id (the shell's child), or 0 once the wait fails.
    pid_t pid() {
        pid_t pid = 0;
        pane_.waitFor(
            [&] { return (pid = ChildNamed(pane_.status().pid, program_.processName)) != 0; },
            program_.timeout, program_.processName + " to run under the shell");
        return pid;
    }

    // Waits until the program has ended and the shell has saved everything after it.
    bool waitDone() {
        return pane_.waitFor([&] { return dir_.read("done").has_value(); }, program_.timeout,
                             program_.processName +
                                 " to end and the shell to save the settings after it");
    }

    std::optional<std::string> before() const { return dir_.read("before"); }
    std::optional<std::string> after() const { return dir_.read("after"); }
    // The exit status as the shell saw it (128 + n for signal n).
    std::optional<int> status() const {
        std::optional<std::string> text = dir_.read("status");
        if (!text || text->empty()) return std::nullopt;
        return std::stoi(*text);
    }

    // After the program has ended: the exit status, the terminal settings as found, the cursor
    // shown and the normal screen.
    void expectTerminalGivenBack(int expectedStatus) {
        ASSERT_TRUE(waitDone());
        EXPECT_EQ(dir_.read("status"), std::to_string(expectedStatus) + "\n");
        ASSERT_TRUE(before().has_value());
        EXPECT_FALSE(before()->empty());
        EXPECT_EQ(after(), before());
        PaneStatus pane = pane_.status();
        EXPECT_TRUE(pane.cursorVisible) << pane_.describe();
        EXPECT_FALSE(pane.alternateScreen);
    }

private:
    std::string Redirect(std::string text) const {
        for (const char* name : {"out", "err"}) {
            const std::size_t at = text.find(std::string(" ") + name);
            if (at != std::string::npos) text.replace(at + 1, 3, ShellQuote(dir_.file(name)));
        }
        return text;
    }

    TempDirectory dir_;
    ShellProgram program_;
    TmuxSession pane_;
};

// What an interactive shell's prompt row may hold besides the prompt.
enum class PromptRow {
    Alone,        // nothing: the row reads "$"
    OverOldText,  // what a program left on that row, the prompt written over its start
};

// An interactive sh in a pane, where a program runs as a job of its own: only there does a
// SIGTSTP stop it (the kernel drops it for a process group without job control above it).
class JobControlShell {
public:
    JobControlShell(TmuxOptions options, std::chrono::milliseconds timeout, PromptRow promptRow)
        : timeout_(timeout), promptRow_(promptRow),
          pane_("PS1='$ ' exec sh -i", std::move(options)) {}

    TmuxSession& pane() { return pane_; }
    const TempDirectory& dir() const { return dir_; }

    // Waits for the prompt on the cursor's row, then types the command line and Enter.
    bool run(const std::string& commandLine) {
        if (!waitPrompt()) return false;
        pane_.sendKeys(commandLine);
        pane_.sendKey("Enter");
        return true;
    }

    bool waitPrompt() {
        return pane_.waitFor(
            [&] {
                PaneStatus status = pane_.status();
                std::vector<std::string> rows = pane_.rows();
                if (status.cursorColumn != 3 || static_cast<int>(rows.size()) < status.cursorRow)
                    return false;
                const std::string& row = rows[static_cast<std::size_t>(status.cursorRow - 1)];
                return promptRow_ == PromptRow::Alone ? row == "$" : row.rfind("$", 0) == 0;
            },
            timeout_, "the shell's prompt");
    }

    // Waits until the file holds a whole line (the shell creates it before writing), and
    // returns it; "" once the wait fails.
    std::string waitFile(const std::string& name) {
        std::optional<std::string> text;
        pane_.waitFor(
            [&] {
                text = dir_.read(name);
                return text && !text->empty() && text->back() == '\n';
            },
            timeout_, "a line in the file " + name);
        return text && !text->empty() && text->back() == '\n' ? *text : "";
    }

private:
    std::chrono::milliseconds timeout_;
    PromptRow promptRow_;
    TempDirectory dir_;
    TmuxSession pane_;
};

}  // namespace sneer::testing
