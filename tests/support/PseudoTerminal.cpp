// Pseudo-terminals from posix_openpt, read with poll so that every wait has a deadline.
#include "tests/support/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace sneer::testing {

// Opens the master side of a pseudo-terminal and moves bytes through it for a test. The
// constructor must succeed before anything else can be used, and master_ is -1 once closed. Timed
// reads go from readUntil through readSome to waitReadable, and readSome is where hungUp_ gets
// set. The drain method goes through ReadWaiting instead and leaves that flag alone.
PseudoTerminal::PseudoTerminal(int rows, int columns) {
    // Closed on exec, so a child program does not keep a copy of the master that would hold off
    // the hangup.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        closeMaster();
        throw std::runtime_error("no pseudo-terminal to be had");
    }
    slaveName_ = name;
    resize(rows, columns);
}

PseudoTerminal::~PseudoTerminal() { closeMaster(); }

int PseudoTerminal::openSlave() const {
    return open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
}

void PseudoTerminal::closeMaster() {
    if (master_ >= 0) close(master_);
    // Lets the destructor run after an explicit close without closing a number that may since
    // belong to another file.
    master_ = -1;
}

void PseudoTerminal::resize(int rows, int columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PseudoTerminal::write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One write may take only part of the bytes; with 3 of 10 taken, the next one starts at
        // offset 3 with 7 left.
        const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw std::runtime_error("write to the pseudo-terminal failed");
        done += static_cast<std::size_t>(n);
    }
}

bool PseudoTerminal::waitReadable(std::chrono::milliseconds timeout) const {
    pollfd fd{master_, POLLIN, 0};
    // Poll reports a hangup even though only POLLIN is asked for, so true can also mean the other
    // side has ended.
    return poll(&fd, 1, static_cast<int>(timeout.count())) > 0;
}

bool PseudoTerminal::readSome(std::string& into, std::chrono::milliseconds timeout) {
    if (!waitReadable(timeout)) return false;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno == EIO)) hungUp_ = true;  // EIO on Linux, 0 elsewhere
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
}

std::string PseudoTerminal::readUntil(std::string_view text, std::chrono::milliseconds timeout) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Searches all the text so far, so a match split over two reads is found.
    while (seen.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(seen, left)) break;
    }
    // Comes back the same way on a match, a timeout or a hangup, so the caller has to look for the
    // text itself.
    return seen;
}

std::string PseudoTerminal::drain() { return ReadWaiting(master_); }

std::string ReadWaiting(int fd) {
    std::string text;
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    // A hangup with no bytes left sets no POLLIN on Linux, which ends the loop.
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace sneer::testing
