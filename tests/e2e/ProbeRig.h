// The console probe run from a shell in a tmux pane: the shell saves the terminal settings
// (stty -g) before and after the probe and its exit status, so tests can see what the probe
// left behind. Coordinates: pane rows and columns counted from 1.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "tests/support/TmuxSession.h"

namespace sneer::testing {

inline constexpr const char* kProbeBinary = CONSOLE_PROBE_BINARY;
inline constexpr auto kProbeTimeout = std::chrono::seconds(10);
// The last line the probe draws before it waits for keys.
inline constexpr const char* kProbeReady = "Type keys; q ends.";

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

// A child of parent whose command name is name, or 0.
inline pid_t ChildNamed(pid_t parent, const std::string& name) {
    std::istringstream children(
        ReadProcFile("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children"));
    pid_t child = 0;
    while (children >> child)
        if (ReadProcFile("/proc/" + std::to_string(child) + "/comm") == name + "\n") return child;
    return 0;
}

// The settings of a terminal device as stty -g prints them.
inline std::string SttyOf(const std::string& tty) {
    std::string command = "stty -g < " + ShellQuote(tty);
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class ProbeInShell {
public:
    // epilogue: shell commands run after the probe, e.g. output that shows the colours it left.
    // The shell must not write on the pane itself: sh reports a child ended by a signal
    // ("Terminated") on the stderr in force for that command, so the probe runs under an inner
    // sh whose stderr is /dev/null and gets the terminal back as its own stderr through fd 3.
    // At the end the shell sleeps instead of ending, because tmux hides the cursor of a dead pane.
    explicit ProbeInShell(TmuxOptions options = {}, const std::string& epilogue = "")
        : pane_("ulimit -c 0; exec 3>&2; stty -g > " + ShellQuote(dir_.file("before")) + "; sh -c " +
                    ShellQuote("exec \"$0\" 2>&3 3>&-") + " " + ShellQuote(kProbeBinary) + " 2>/dev/null; echo $? > " +
                    ShellQuote(dir_.file("status")) + "; stty -g > " + ShellQuote(dir_.file("after")) + "; " +
                    (epilogue.empty() ? "" : epilogue + "; ") + ": > " + ShellQuote(dir_.file("done")) +
                    "; exec sleep 3600",
                options) {}

    TmuxSession& pane() { return pane_; }

    // Waits until the probe has drawn its lines and waits for keys.
    bool waitReady() { return pane_.waitForText(kProbeReady, kProbeTimeout); }

    // Waits until the probe shows text on row 25.
    bool waitRow25(const std::string& text) {
        return pane_.waitFor(
            [&] {
                auto rows = pane_.rows();
                return rows.size() >= 25 && rows[24] == text;
            },
            kProbeTimeout, "row 25 to read \"" + text + "\"");
    }

    // The probe's process id (the shell's child), or 0 once the wait fails.
    pid_t probePid() {
        pid_t pid = 0;
        pane_.waitFor([&] { return (pid = ChildNamed(pane_.status().pid, "console-probe")) != 0; }, kProbeTimeout,
                      "the probe to run under the shell");
        return pid;
    }

    // Waits until the probe has ended and the shell has saved everything after it.
    bool waitShellDone() {
        return pane_.waitFor([&] { return dir_.read("done").has_value(); }, kProbeTimeout,
                             "the probe to end and the shell to save the settings after it");
    }

    std::optional<std::string> before() const { return dir_.read("before"); }
    std::optional<std::string> after() const { return dir_.read("after"); }
    // The probe's exit status as the shell saw it (128 + n for signal n).
    std::optional<int> status() const {
        std::optional<std::string> text = dir_.read("status");
        if (!text || text->empty()) return std::nullopt;
        return std::stoi(*text);
    }

private:
    TempDirectory dir_;
    TmuxSession pane_;
};

}  // namespace sneer::testing
