/*
 * Advances through the block by the count each write accepted, so a zero size succeeds without a
 * call.
 */
#include "files/write_all.h"

#include <unistd.h>

#include <cerrno>

bool write_all(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so callers would read a stale one.
            if (n == 0) errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
