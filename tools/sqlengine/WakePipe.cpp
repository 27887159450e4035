/*
 * Lets one thread interrupt another's blocking poll: Wake writes a byte to the pipe, and
 * WaitReadable returns false whenever the read end has any event.
 */
#include "WakePipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Error.h"

namespace keplo::sqlengine {

WakePipe::WakePipe() {
    // Non-blocking, so Wake never stalls on a full pipe.
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Error("Cannot create a pipe", "", std::strerror(errno));
}

WakePipe::~WakePipe() {
    for (int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void WakePipe::Wake() const {
    const char b = 1;
    // A full pipe already holds a wake-up; nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t r = ::write(fds_[1], &b, 1);
}

bool WakePipe::WaitReadable(int fd) const {
    pollfd p[2] = {{fd, POLLIN, 0}, {fds_[0], POLLIN, 0}};
    for (;;) {
        const int r = ::poll(p, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        // A wake wins even when fd is also readable; the byte is not read here, so later waits
        // also return false.
        if (p[1].revents != 0)
            return false;
        return (p[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
    }
}

}  // namespace keplo::sqlengine
