// Programs started by tests and benchmarks: a child with the standard streams and environment
// it is given (and, when asked, a terminal of its own as its controlling one), waited for with a
// deadline, or run to its end with its output collected. Also the quoting of words for /bin/sh.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sneer::testing {

// What a child's environment changes from the caller's: variables set (a later entry of a name
// wins over an earlier one, and over an unset) and variables taken out.
struct ChildEnvironment {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
};

struct ChildOptions {
    ChildEnvironment env;
    // The child's standard input, output and error: descriptors of the caller, or -1 to keep
    // the caller's own.
    int in = -1;
    int out = -1;
    int err = -1;
    // A terminal device that becomes the child's controlling terminal, in a session of its own.
    std::string controllingTty;
};

// Forks and runs argv (argv[0] looked up on PATH when it has no slash). The child exits with 127
// when the program cannot be run, 126 when the controlling terminal cannot be had. Throws
// std::runtime_error when fork fails.
pid_t StartChild(const std::vector<std::string>& argv, const ChildOptions& options = {});

struct ChildEnd {
    bool killed = false;        // still running at the deadline, so ended by SIGKILL
    std::optional<int> status;  // the exit status, when it exited
    std::optional<int> signal;  // the signal that ended it, when one did
    rusage usage{};             // its resource use, children included
    // The exit status, or minus the signal that ended it.
    int code() const { return status ? *status : -signal.value_or(0); }
};

// Waits for pid to end, calling pause between looks (by default a 10 ms sleep; a caller with a
// pipe or a terminal to keep flowing reads it there instead). At the deadline the child is
// killed and reaped.
ChildEnd WaitForChild(pid_t pid, std::chrono::steady_clock::time_point deadline,
                      const std::function<void()>& pause = {});

struct RunResult {
    int status = -1;  // exit status, or minus the signal that ended it
    std::string out;
    std::string err;  // empty when the errors were passed through
    rusage usage{};
};

struct RunOptions {
    ChildEnvironment env;
    // Collects the standard error; otherwise the child's errors go where the caller's go.
    bool collectErr = true;
};

// Runs argv to its end with /dev/null as its input, collecting its output.
RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options = {});

// Quotes text for /bin/sh as one word.
std::string ShellQuote(std::string_view text);

}  // namespace sneer::testing
