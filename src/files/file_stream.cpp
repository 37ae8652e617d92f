/*
 * Moves bytes between a descriptor and one heap buffer, which reading and writing use in opposite
 * ways. When reading, file_fill replaces the whole block and the bytes from pos up to end are
 * still unread. When writing, pos counts the bytes waiting, and file_flush sends them out and sets
 * it back to 0. The open functions hand the descriptor to the stream, and file_close flushes,
 * closes and frees in that order.
 */
#include "files/file_stream.h"
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

FileStream* new_stream(int fd, bool writing, size_t capacity) {
    FileStream* file = new (std::nothrow) FileStream;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    if (!file || !buffer) {
        delete file;
        std::free(buffer);
        errno = ENOMEM;
        return nullptr;
    }
    file->fd = fd;
    file->writing = writing;
    file->buffer = buffer;
    file->capacity = capacity;
    return file;
}

void free_stream(FileStream* file) {
    std::free(file->buffer);
    delete file;
}

// A stream that owns fd: closed again when no stream can be made.
static FileStream* own_stream(int fd, bool writing) {
    FileStream* file = new_stream(fd, writing, FILE_BUFFER_SIZE);
    if (!file) close(fd);
    return file;
}

// errno may still hold FILE_END (-1) or 0, neither of which is a system error number.
static void reason_or_not_found() {
    if (errno <= 0) errno = ENOENT;
}

FileStream* file_open_read(const char* path) {
    int fd = open_regular(path);
    if (fd < 0) {
        reason_or_not_found();
        return nullptr;
    }
    struct stat st;
    fstat(fd, &st);
    FileStream* file = own_stream(fd, false);
    if (file) {
        file->size = static_cast<long>(st.st_size);
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    return file;
}

FileStream* file_open_write(const char* path) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason_or_not_found();
        return nullptr;
    }
    return own_stream(fd, true);
}

bool file_fill(FileStream* file) {
    // Emptied before the read, so after a failure pos equals end and file_get cannot return old
    // bytes.
    file->pos = file->end = 0;
    for (;;) {
        ssize_t got = read(file->fd, file->buffer, file->capacity);
        if (got > 0) {
            file->end = static_cast<size_t>(got);
            return true;
        }
        if (got == 0) {
            errno = FILE_END;
            return false;
        }
        if (errno != EINTR) {
            reason_or_not_found();
            return false;
        }
    }
}

bool file_flush(FileStream* file) {
    size_t done = 0;
    while (done < file->pos) {
        ssize_t put = write(file->fd, file->buffer + done, file->pos - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            // A write that takes nothing would be tried for ever.
            if (put == 0 || errno <= 0) errno = EIO;
            return false;
        }
        // A write may take only part: with 65536 bytes waiting and 40000 taken, the next round
        // offers the remaining 25536.
        done += static_cast<size_t>(put);
    }
    file->pos = 0;
    return true;
}

bool file_write(FileStream* file, const void* bytes, size_t count) {
    const unsigned char* from = static_cast<const unsigned char*>(bytes);
    while (count) {
        // A full buffer is flushed only when more bytes come. With capacity 65536 and pos 65530,
        // 10 bytes go in as 6, a flush, then 4.
        if (file->pos == file->capacity && !file_flush(file)) return false;
        size_t part = file->capacity - file->pos;
        if (part > count) part = count;
        std::memcpy(file->buffer + file->pos, from, part);
        file->pos += part;
        from += part;
        count -= part;
    }
    return true;
}

bool file_close(FileStream* file) {
    // A reading stream must not be flushed: its pos counts bytes consumed, not bytes waiting.
    bool ok = !file->writing || file_flush(file);
    // Kept because close and the freeing may change errno; a failed flush is reported ahead of a
    // failed close.
    int saved = errno;
    if (close(file->fd) != 0 && ok && file->writing) {
        ok = false;
        saved = errno;
    }
    free_stream(file);
    errno = saved;
    return ok;
}
