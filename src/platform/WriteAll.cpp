// Writing a whole byte string to a terminal.
#include "platform/WriteAll.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace sneer {

void WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Someone set the shared terminal non-blocking; wait in the kernel until it takes more.
            pollfd out{fd, POLLOUT, 0};
            // An interrupted poll leaves revents at the 0 it was set to, so the check below passes
            // and the loop tries the write again.
            if (poll(&out, 1, -1) < 0 && errno != EINTR) return;
            if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        } else {
            return;
        }
    }
}

// On Interrupted or Stalled, bytes holds the unsent tail, so the caller can go on with the same
// view: of 100 bytes with 60 taken, the last 40 remain.
WriteEnd WriteWaiting(int fd, std::string_view& bytes, Nanos stallLimit, const sigset_t* waitMask) {
    while (!bytes.empty()) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        // Saved before the flags are put back, as that fcntl may overwrite errno.
        const int writeError = errno;
        if (flags >= 0 && (flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && writeError == EINTR) continue;
        // n == 0 is tested first because errno means nothing after a write that did not fail.
        if (n == 0 || (writeError != EAGAIN && writeError != EWOULDBLOCK)) return WriteEnd::Written;
        timespec timeout{};
        if (stallLimit != kNever) {
            // Split for timespec: 1.5 s becomes tv_sec 1 and tv_nsec 500000000. It is made anew
            // for each wait, so the limit bounds one wait, not the whole call.
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(stallLimit);
            timeout.tv_sec = static_cast<time_t>(seconds.count());
            timeout.tv_nsec = static_cast<long>((stallLimit - seconds).count());
        }
        pollfd out{fd, POLLOUT, 0};
        // ppoll swaps the mask and starts waiting in one step, so a signal that waitMask lets
        // through cannot slip in between and go unnoticed.
        const int ready = ppoll(&out, 1, stallLimit != kNever ? &timeout : nullptr, waitMask);
        if (ready < 0 && errno == EINTR) return WriteEnd::Interrupted;
        if (ready == 0) return WriteEnd::Stalled;
        if (ready < 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return WriteEnd::Written;
    }
    return WriteEnd::Written;
}

}  // namespace sneer
