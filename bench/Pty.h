// A program run on a pseudo-terminal for the benchmarks: started with it as its controlling
// terminal, typed into through the master side, its output read with deadlines (every byte counted and fed to a
// libvterm screen, so the benchmark can see what a user would), its whole-process CPU time read
// from the kernel while it runs, and its resource use collected when it ends.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/PseudoTerminal.h"
#include "tests/support/VtermScreen.h"

namespace sneer::bench {

using BenchClock = std::chrono::steady_clock;
using Instant = BenchClock::time_point;

struct PtyOptions {
    int rows = 25;
    int columns = 80;
    // Set in the child's environment on top of the bench's own: TERM and a UTF-8 locale come
    // first, so a run does not depend on the shell the bench was started from.
    std::vector<std::pair<std::string, std::string>> env;
};

class PtyProcess {
public:
    PtyProcess(const std::vector<std::string>& argv, PtyOptions options = {});
    ~PtyProcess();
    PtyProcess(const PtyProcess&) = delete;
    PtyProcess& operator=(const PtyProcess&) = delete;

    // When the child was forked: just before it execs its program.
    Instant started() const { return started_; }
    // When the last bytes were read, before the screen took them: the moment they had arrived,
    // without the time the bench's own terminal takes over them.
    Instant lastReadAt() const { return lastReadAt_; }
    pid_t pid() const { return pid_; }

    void write(const std::string& bytes);
    // Reads what arrives until the deadline, or until the program has closed the pty; returns
    // the number of bytes read. The other reads below also stop once it has.
    std::size_t readUntil(Instant deadline);
    // Reads until a byte arrives or the deadline passes; the instant of the first byte read.
    bool readFirstByte(Instant deadline, Instant& arrived);
    // Reads until no byte has come for quiet, or the deadline passes.
    std::size_t readUntilQuiet(std::chrono::microseconds quiet, Instant deadline);
    // Reads until the predicate on the screen holds; false when the deadline passed first.
    bool readUntilScreen(const std::function<bool(const testing::VtermScreen&)>& done,
                         Instant deadline);

    // Every byte the program wrote since it started.
    std::size_t bytesRead() const { return totalBytes_; }
    const testing::VtermScreen& screen() const { return *screen_; }
    // Screen row `row` (from 1) without its spaces, so a 40-column screen (two terminal columns a
    // cell) reads like an 80-column one.
    std::string squeezedRow(int row) const;
    bool screenHas(const std::string& squeezedText) const;

    // Changes the pty's size; the program gets SIGWINCH. The libvterm screen keeps its size.
    void resize(int rows, int columns);

    // CPU seconds the whole process (every thread) has used so far, from its CPU-time clock.
    double cpuSeconds() const;

    // Waits for the child to end (sending SIGKILL at the deadline); its resource use and status.
    struct Ended {
        bool exited = false;
        int status = 0;
        rusage usage{};
    };
    Ended wait(Instant deadline);

private:
    std::size_t readAvailable(int timeoutMs);

    testing::PseudoTerminal pty_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    Instant started_;
    Instant lastReadAt_{};
    std::size_t totalBytes_ = 0;
    std::unique_ptr<testing::VtermScreen> screen_;
};

// Milliseconds between two instants.
double Ms(Instant from, Instant to);

}  // namespace sneer::bench
