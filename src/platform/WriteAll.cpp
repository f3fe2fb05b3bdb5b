// Writing a whole byte string to a terminal.
#include "platform/WriteAll.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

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
            if (poll(&out, 1, -1) < 0 && errno != EINTR) return;
            if ((out.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        } else {
            return;
        }
    }
}

}  // namespace sneer
