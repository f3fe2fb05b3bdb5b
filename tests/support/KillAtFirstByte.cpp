// The shell is dash's `sh -i`, so the program runs as a foreground job in a process group of its
// own, whose number is the program's pid and which the terminal names as its foreground group:
// that is how the kill finds the program in the instant after its first byte without reading
// /proc. Each command line saves the settings, turns the echo off and waits for a line, so
// that the Enter which starts the program is not echoed and the next byte on the terminal is the
// program's own; it puts the settings back just before the program starts.
#include "tests/support/KillAtFirstByte.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "tests/support/PseudoTerminal.h"
#include "tests/support/Subprocess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/VtermScreen.h"

namespace sneer::testing {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = 5s;

// Reads what the terminal shows for up to a millisecond, into output.
void ReadAMoment(PseudoTerminal& pty, std::string& output) {
    pollfd p{pty.master(), POLLIN, 1};
    if (poll(&p, 1, 1) > 0) output += ReadWaiting(pty.master());
}

void SleepUntil(Clock::time_point at) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
    timespec until{static_cast<time_t>(ns.count() / 1'000'000'000),
                   static_cast<long>(ns.count() % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {}
}

// One kill; empty when the terminal was given back, else what was wrong.
std::string KillOnce(PseudoTerminal& pty, pid_t shell, const TempDirectory& dir,
                     const std::string& commandLine, std::chrono::microseconds delay,
                     std::vector<long>& afterUs) {
    std::remove(dir.file("saved").c_str());
    std::string output;
    pty.drain();
    pty.write(commandLine);
    const auto deadline = Clock::now() + kTimeout;
    termios settings{};
    while (!(dir.read("saved").value_or("").find('\n') != std::string::npos &&
             tcgetattr(pty.master(), &settings) == 0 && (settings.c_lflag & ECHO) == 0)) {
        if (Clock::now() > deadline) return "the shell did not reach the line's read";
        ReadAMoment(pty, output);
    }
    const std::string saved = *dir.read("saved");
    pty.drain();
    pty.write("\n");
    if (!pty.waitReadable(std::chrono::duration_cast<std::chrono::milliseconds>(kTimeout)))
        return "the program wrote nothing";
    // The bytes are read after the kill, so that reading a whole frame does not delay it.
    const auto firstByte = Clock::now();
    const pid_t program = tcgetpgrp(pty.master());
    if (program <= 0 || program == shell) return "the first byte came before the program's job";
    if (delay.count() > 0) SleepUntil(firstByte + delay);
    const auto killed = Clock::now();
    kill(program, SIGKILL);
    output = ReadWaiting(pty.master());
    afterUs.push_back(
        std::chrono::duration_cast<std::chrono::microseconds>(killed - firstByte).count());
    // The guardian, orphaned, comes to this process; the killed program is the shell's to reap.
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(-1, &status, WNOHANG);
        if (ended == shell) return "the shell ended";
        if (ended > 0) break;
        if (Clock::now() > deadline + kTimeout) return "no guardian ended after the kill";
        ReadAMoment(pty, output);
    }
    output += ReadWaiting(pty.master());
    const std::string now =
        RunProgram({"/bin/sh", "-c", "stty -g < " + ShellQuote(pty.slaveName())}).out;
    VtermScreen screen(25, 80);
    screen.feed(output);
    std::string fault;
    if (now != saved) fault += "settings " + now + " where they were " + saved;
    if (!screen.cursorVisible()) fault += "the cursor hidden";
    return fault;
}

}  // namespace

KillSweep KillAfterFirstByte(const std::string& binary, std::chrono::microseconds delay, int kills,
                             const std::vector<std::pair<std::string, std::string>>& env) {
    KillSweep sweep;
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    PseudoTerminal pty(25, 80);
    TempDirectory dir;
    ChildOptions options;
    options.env.set = {{"TERM", "xterm-256color"}, {"PS1", "$ "}, {"LANG", "C.UTF-8"}};
    options.env.set.insert(options.env.set.end(), env.begin(), env.end());
    options.env.unset = {"ENV", "LC_ALL", "LC_CTYPE"};
    const int slave = pty.openSlave();
    if (slave < 0) return {0, 0, 0, "cannot open the pseudo-terminal"};
    options.in = options.out = options.err = slave;
    options.controllingTty = pty.slaveName();
    const pid_t shell = StartChild({"/bin/sh", "-i"}, options);
    close(slave);
    const std::string commandLine =
        "stty -g > " + ShellQuote(dir.file("saved")) + "; stty -echo; read x; stty \"$(cat " +
        ShellQuote(dir.file("saved")) + ")\"; " + ShellQuote(binary) + "\n";
    std::vector<long> afterUs;
    const std::string prompt = pty.readUntil("$ ", kTimeout);
    if (prompt.find("$ ") == std::string::npos) {
        sweep.failure = "the shell showed no prompt: " + prompt;
    } else {
        for (int i = 0; i < kills; ++i) {
            const std::string fault = KillOnce(pty, shell, dir, commandLine, delay, afterUs);
            ++sweep.kills;
            if (fault.empty()) {
                ++sweep.restored;
            } else if (sweep.failure.empty()) {
                sweep.failure = "kill " + std::to_string(i + 1) + ": " + fault;
            }
            if (fault.find("shell") != std::string::npos) break;
        }
    }
    if (!afterUs.empty()) {
        std::sort(afterUs.begin(), afterUs.end());
        sweep.afterFirstByteUs = static_cast<int>(afterUs[afterUs.size() / 2]);
    }
    kill(shell, SIGKILL);
    WaitForChild(shell, Clock::now() + kTimeout);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    return sweep;
}

}  // namespace sneer::testing
