// Writing a whole buffer to a file descriptor, for the layers that stand in for the DOS and
// run-time output services: short writes are continued, interrupted ones retried, a descriptor
// that would block is waited for.
#pragma once

#include <cerrno>
#include <cstddef>
#include <poll.h>
#include <unistd.h>

// Writes all `size` bytes; 0, or the errno of the failure (ENOSPC when write gave 0).
inline int WriteAllToFd(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        } else if (n == 0) {
            return ENOSPC;
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, -1);
        } else {
            return errno;
        }
    }
    return 0;
}
