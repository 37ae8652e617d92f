// Byte-level file access for loading, saving and the configuration readers:
// always untranslated, always buffered in large blocks.
//
// The error state is errno: a read at the end of the file sets it to
// FILE_END (-1); a failed read or write sets the system's error number.
#pragma once
#include <cstddef>

constexpr int FILE_END = -1;
constexpr size_t FILE_BUFFER_SIZE = 1 << 16;  // stays in the L2 cache while it is scanned

struct FileStream {
    int fd = -1;
    bool writing = false;
    unsigned char* buffer = nullptr;
    size_t capacity = FILE_BUFFER_SIZE;  // bytes the buffer holds
    size_t pos = 0;  // next byte to read, or bytes waiting to be written
    size_t end = 0;  // bytes held when reading
    long size = -1;  // size of the file when opened for reading
};

// Null with errno set on failure (ENOENT when the system gives no reason).
// Only a regular file is read: a directory is refused with EISDIR, a FIFO,
// socket or device with ERROR_NOT_REGULAR, and the open never waits.
FileStream* file_open_read(const char* path);
// Creates or truncates.
FileStream* file_open_write(const char* path);
// Writes what is pending and closes; false with errno when a write failed.
bool file_close(FileStream* file);

// A stream on an open descriptor with a buffer of `capacity` bytes; null with
// errno ENOMEM (the descriptor stays open). Freed by free_stream, which leaves
// the descriptor alone too.
FileStream* new_stream(int fd, bool writing, size_t capacity);
void free_stream(FileStream* file);

// Reads the next block; false at the end of the file (errno FILE_END) or on an error.
bool file_fill(FileStream* file);
bool file_flush(FileStream* file);

// The next byte, or -1 at the end of the file or on an error (see errno).
inline int file_get(FileStream* file) {
    if (file->pos == file->end && !file_fill(file)) return -1;
    return file->buffer[file->pos++];
}
inline int file_peek(FileStream* file) {
    if (file->pos == file->end && !file_fill(file)) return -1;
    return file->buffer[file->pos];
}
inline bool file_put(FileStream* file, int c) {
    if (file->pos == file->capacity && !file_flush(file)) return false;
    file->buffer[file->pos++] = static_cast<unsigned char>(c);
    return true;
}
bool file_write(FileStream* file, const void* bytes, size_t count);
