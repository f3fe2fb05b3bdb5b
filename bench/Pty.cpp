// Programs on a pseudo-terminal for the benchmarks: forkpty, reads with poll deadlines, the
// child's CPU-time clock, and wait4 for its resource use.
// Coordinates: terminal rows and columns, both from 1.
#include "bench/Pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace sneer::bench {

double Ms(Instant from, Instant to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

PtyProcess::PtyProcess(const std::vector<std::string>& argv, PtyOptions options)
    : screen_(std::make_unique<testing::VtermScreen>(options.rows, options.columns)) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    started_ = BenchClock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LANG", "C.UTF-8", 1);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
        execv(args[0], args.data());
        _exit(127);
    }
}

PtyProcess::~PtyProcess() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void PtyProcess::write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("write to the pty failed");
        done += static_cast<std::size_t>(n);
    }
}

std::size_t PtyProcess::readAvailable(int timeoutMs) {
    pollfd fd{master_, POLLIN, 0};
    int ready = poll(&fd, 1, timeoutMs);
    if (ready <= 0) return 0;
    char buffer[65536];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return 0;  // EIO once the child has closed its side
    totalBytes_ += static_cast<std::size_t>(n);
    screen_->feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return static_cast<std::size_t>(n);
}

namespace {
int MsLeft(Instant deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - BenchClock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left) + 1;
}
}  // namespace

std::size_t PtyProcess::readUntil(Instant deadline) {
    std::size_t total = 0;
    while (BenchClock::now() < deadline) total += readAvailable(MsLeft(deadline));
    return total;
}

bool PtyProcess::readFirstByte(Instant deadline, Instant& arrived) {
    for (;;) {
        pollfd fd{master_, POLLIN, 0};
        // A busy wait would be more exact, but it would also take the core the game runs on.
        int ready = poll(&fd, 1, MsLeft(deadline));
        if (ready > 0) {
            arrived = BenchClock::now();
            return readAvailable(0) > 0;
        }
        if (BenchClock::now() >= deadline) return false;
    }
}

std::size_t PtyProcess::readUntilQuiet(std::chrono::microseconds quiet, Instant deadline) {
    std::size_t total = 0;
    Instant lastByte = BenchClock::now();
    while (BenchClock::now() < deadline) {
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
    while (!done(*screen_)) {
        if (BenchClock::now() >= deadline) return false;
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

bool PtyProcess::screenHas(const std::string& squeezedText) const {
    for (int row = 1; row <= screen_->rows(); ++row)
        if (squeezedRow(row).find(squeezedText) != std::string::npos) return true;
    return false;
}

void PtyProcess::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

double PtyProcess::cpuSeconds() const {
    clockid_t clock;
    if (clock_getcpuclockid(pid_, &clock) != 0) return -1;
    timespec ts{};
    if (clock_gettime(clock, &ts) != 0) return -1;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

PtyProcess::Ended PtyProcess::wait(Instant deadline) {
    Ended ended;
    for (;;) {
        int status = 0;
        pid_t done = wait4(pid_, &status, WNOHANG, &ended.usage);
        if (done == pid_) {
            reaped_ = true;
            ended.exited = WIFEXITED(status);
            ended.status = ended.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
            return ended;
        }
        if (BenchClock::now() >= deadline) {
            kill(pid_, SIGKILL);
            deadline = BenchClock::now() + std::chrono::seconds(5);
        }
        // Keeps the child's output flowing, so it never blocks on a full pty.
        readAvailable(10);
    }
}

}  // namespace sneer::bench
