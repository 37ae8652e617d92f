// Writing a whole block to a file descriptor, retrying short writes and EINTR.
// Only write(2) is called, so signal handlers may use it.
#pragma once
#include <cstddef>

// False when a write failed (errno tells why).
bool write_all(int fd, const void* data, size_t size);
