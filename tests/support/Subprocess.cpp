// Children of tests and benchmarks: the environment built before fork (between fork and exec a
// threaded parent's child may only make async-signal-safe calls), the streams put in place, the
// output read from pipes with poll, and wait4 for the status and the resource use.
#include "tests/support/Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

// Starts child processes, waits for them and gathers their output. StartChild builds the argument
// and environment arrays, forks, and in the child sets up the streams before exec. WaitForChild
// and RunProgram both end in Reap, which turns wait4's answer into a ChildEnd. A pid can be reaped
// only once: a second wait finds no such child and throws. RunProgram empties its pipes before it
// reaps.
extern char** environ;

namespace sneer::testing {
namespace {

// The caller's environment with the changes made, as NAME=value strings.
std::vector<std::string> EnvironmentFor(const ChildEnvironment& changes) {
    std::vector<std::pair<std::string, std::string>> set;
    for (const auto& [name, value] : changes.set) {
        bool replaced = false;
        // A repeated name overwrites the earlier value in place, so A=1, B=2, A=3 leaves A=3, B=2
        // and the child never sees a name from this list twice.
        for (auto& entry : set)
            if (entry.first == name) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced) set.emplace_back(name, value);
    }
    auto changed = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        for (const auto& [setName, value] : set)
            if (name == setName) return true;
        for (const std::string& unsetName : changes.unset)
            if (name == unsetName) return true;
        return false;
    };
    std::vector<std::string> env;
    // Names that are set or unset are left out of the copy, and the set ones are added afterwards;
    // a name in both lists therefore ends up set.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!changed(*entry)) env.emplace_back(*entry);
    for (const auto& [name, value] : set) env.push_back(name + "=" + value);
    return env;
}

// Makes fd the child's descriptor target, open across exec even when it is one already.
void PutAt(int fd, int target) {
    if (fd < 0) return;
    // dup2 onto the same number does nothing and would leave close-on-exec on, so the stream would
    // vanish at exec; clearing the flag keeps it. A copy made by dup2 starts with the flag off.
    if (fd == target)
        fcntl(fd, F_SETFD, 0);
    else
        dup2(fd, target);
}

ChildEnd EndOf(int status, const rusage& usage) {
    ChildEnd end;
    if (WIFEXITED(status)) end.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.usage = usage;
    return end;
}

// Reaps pid, waiting for it when block is set; nullopt while it runs.
std::optional<ChildEnd> Reap(pid_t pid, bool block) {
    int status = 0;
    rusage usage{};
    for (;;) {
        // With WNOHANG, wait4 returns 0 while the child runs, which falls through to nullopt. A
        // blocking call never returns 0, so callers that block may take the value without a test.
        const pid_t done = wait4(pid, &status, block ? 0 : WNOHANG, &usage);
        if (done == pid) return EndOf(status, usage);
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) throw std::runtime_error("wait4 failed: not a child of this process");
        return std::nullopt;
    }
}

}  // namespace

pid_t StartChild(const std::vector<std::string>& argv, const ChildOptions& options) {
    std::vector<std::string> env = EnvironmentFor(options.env);
    std::vector<char*> args;
    // The pointers lead into argv and env, so both must stay unchanged until exec. The cast only
    // meets execvpe's signature.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;
    // From here on this is the child, which leaves only through exec or _exit: returning or
    // throwing would run the parent's code a second time.
    if (!options.controllingTty.empty()) {
        // Only a session leader without a controlling terminal can take one, so the new session
        // has to come before TIOCSCTTY.
        setsid();
        const int tty = open(options.controllingTty.c_str(), O_RDWR);
        if (tty < 0 || ioctl(tty, TIOCSCTTY, 0) != 0) _exit(126);
        // The terminal stays the session's controlling one without this descriptor; the standard
        // streams are set separately below.
        close(tty);
    }
    PutAt(options.in, STDIN_FILENO);
    PutAt(options.out, STDOUT_FILENO);
    PutAt(options.err, STDERR_FILENO);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

ChildEnd WaitForChild(pid_t pid, std::chrono::steady_clock::time_point deadline,
                      const std::function<void()>& pause) {
    for (;;) {
        // Looks before testing the deadline, so a child that has already ended is reported with
        // its own status even when the deadline has passed.
        if (std::optional<ChildEnd> end = Reap(pid, false)) return *end;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            ChildEnd end = Reap(pid, true).value();
            end.killed = true;
            return end;
        }
        if (pause)
            pause();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

RunResult RunProgram(const std::vector<std::string>& argv, const RunOptions& options) {
    int outPipe[2];
    int errPipe[2] = {-1, -1};
    // Close-on-exec keeps the original pipe ends out of the program; it gets only the copies that
    // PutAt makes.
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (options.collectErr && pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        throw std::runtime_error("pipe failed");
    }
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ChildOptions child;
    child.env = options.env;
    child.in = devNull;
    child.out = outPipe[1];
    // Still -1 when errors are not collected, which PutAt takes as leaving the caller's stream in
    // place.
    child.err = errPipe[1];
    pid_t pid = -1;
    try {
        pid = StartChild(argv, child);
    } catch (...) {
        for (int fd : {devNull, outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            if (fd >= 0) close(fd);
        throw;
    }
    // The parent must drop its write ends: a read reports the end only when no process holds one
    // open.
    for (int fd : {devNull, outPipe[1], errPipe[1]})
        if (fd >= 0) close(fd);

    // Both pipes at once: a child that fills one while the other is read would never end.
    RunResult result;
    // poll passes over negative descriptors, so a pipe not collected or already finished can stay
    // in the array as -1.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open = options.collectErr ? 2 : 1;
    while (open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    const ChildEnd end = Reap(pid, true).value();
    result.status = end.code();
    result.usage = end.usage;
    return result;
}

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        // A quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
        // added and the word reopened: it's becomes 'it'\''s'. Empty text gives '', still one
        // word.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace sneer::testing
