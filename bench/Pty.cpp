// Programs on a pseudo-terminal for the benchmarks, on the pseudo-terminal and child start the
// tests use too: reads with poll deadlines, the child's CPU-time clock, and its resource use.
#include "bench/Pty.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "tests/support/Subprocess.h"

namespace sneer::bench {

double Ms(Instant from, Instant to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// If StartChild throws, this object's destructor never runs, so the catch block has to close the
// slave itself.
PtyProcess::PtyProcess(const std::vector<std::string>& argv, PtyOptions options)
    : pty_(options.rows, options.columns),
      screen_(std::make_unique<testing::VtermScreen>(options.rows, options.columns)) {
    testing::ChildOptions child;
    child.env.set = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}};
    // Either of these, if inherited, would take precedence over LANG and undo the UTF-8 locale set
    // above.
    child.env.unset = {"LC_ALL", "LC_CTYPE"};
    child.env.set.insert(child.env.set.end(), options.env.begin(), options.env.end());
    const int slave = pty_.openSlave();
    if (slave < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    child.in = child.out = child.err = slave;
    child.controllingTty = pty_.slaveName();
    started_ = BenchClock::now();
    try {
        pid_ = testing::StartChild(argv, child);
    } catch (...) {
        close(slave);
        throw;
    }
    // The child holds its own copies by now. One left open here would keep the master from seeing
    // a hang-up when the child exits, and reads would run on to their deadlines.
    close(slave);
}

// A child that wait() has not collected is given a deadline of now, so it cannot outlive this
// object. Exceptions stop here because one leaving a destructor would end the bench.
PtyProcess::~PtyProcess() {
    if (reaped_ || pid_ <= 0) return;
    try {
        testing::WaitForChild(pid_, BenchClock::now());
    } catch (const std::exception&) {}
}

void PtyProcess::write(const std::string& bytes) { pty_.write(bytes); }

// Every read ends up here, which keeps the byte count, the timestamp and the screen in step. A
// result of 0 does not say why nothing came, so the loops check hungUp() and the clock themselves.
std::size_t PtyProcess::readAvailable(int timeoutMs) {
    std::string bytes;
    if (!pty_.readSome(bytes, std::chrono::milliseconds(timeoutMs))) return 0;
    lastReadAt_ = BenchClock::now();
    totalBytes_ += bytes.size();
    screen_->feed(bytes);
    return bytes.size();
}

namespace {
int MsLeft(Instant deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - BenchClock::now()).count();
    // Rounds up, since 0.4 ms left would truncate to 0 and make the callers spin until the
    // deadline; it gives 1 instead. A wait may thus overrun by up to a millisecond.
    return left < 0 ? 0 : static_cast<int>(left) + 1;
}
}  // namespace

std::size_t PtyProcess::readUntil(Instant deadline) {
    std::size_t total = 0;
    while (!pty_.hungUp() && BenchClock::now() < deadline) total += readAvailable(MsLeft(deadline));
    return total;
}

bool PtyProcess::readFirstByte(Instant deadline, Instant& arrived) {
    for (;;) {
        // A busy wait would be more exact, but it would also take the core the game runs on.
        if (pty_.waitReadable(std::chrono::milliseconds(MsLeft(deadline)))) {
            // Stamped before the bytes are read and fed to the screen, so neither cost enters the
            // latency.
            arrived = BenchClock::now();
            return readAvailable(0) > 0;
        }
        if (BenchClock::now() >= deadline) return false;
    }
}

std::size_t PtyProcess::readUntilQuiet(std::chrono::microseconds quiet, Instant deadline) {
    std::size_t total = 0;
    Instant lastByte = BenchClock::now();
    while (!pty_.hungUp() && BenchClock::now() < deadline) {
        // Each batch restarts the quiet period: with quiet at 3 ms and batches at 0, 2 and 4 ms,
        // the loop ends at about 7 ms. If nothing comes, it counts from the call.
        Instant quietEnd = lastByte + quiet;
        Instant until = quietEnd < deadline ? quietEnd : deadline;
        std::size_t n = readAvailable(MsLeft(until));
        if (n > 0) {
            total += n;
            lastByte = BenchClock::now();
        } else if (BenchClock::now() >= quietEnd) {
            break;
        }
    }
    return total;
}

bool PtyProcess::readUntilScreen(const std::function<bool(const testing::VtermScreen&)>& done,
                                 Instant deadline) {
    // The predicate is tested before the hang-up and the deadline, so a screen completed by the
    // program's last output still counts.
    while (!done(*screen_)) {
        if (pty_.hungUp() || BenchClock::now() >= deadline) return false;
        readAvailable(std::min(MsLeft(deadline), 50));
    }
    return true;
}

std::string PtyProcess::squeezedRow(int row) const {
    std::string text;
    for (char ch : screen_->row(row))
        if (ch != ' ') text += ch;
    return text;
}

// The text must be given without spaces, and is found only within a single row.
bool PtyProcess::screenHas(const std::string& squeezedText) const {
    for (int row = 1; row <= screen_->rows(); ++row)
        if (squeezedRow(row).find(squeezedText) != std::string::npos) return true;
    return false;
}

void PtyProcess::resize(int rows, int columns) { pty_.resize(rows, columns); }

double PtyProcess::cpuSeconds() const {
    clockid_t clock;
    // The clock goes away with the process, so read it before wait() has reaped the child.
    if (clock_getcpuclockid(pid_, &clock) != 0) return -1;
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return -1;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

PtyProcess::Ended PtyProcess::wait(Instant deadline) {
    // Keeps the child's output flowing meanwhile, so it never blocks on a full pty.
    const testing::ChildEnd end = testing::WaitForChild(pid_, deadline, [&] { readAvailable(10); });
    // Set only once the child is collected, after which its pid may belong to another process and
    // the destructor must leave it alone.
    reaped_ = true;
    Ended ended;
    ended.exited = end.status.has_value();
    ended.status = end.code();
    ended.usage = end.usage;
    return ended;
}

}  // namespace sneer::bench
