// Stand-ins for file management until it lands: LATER.
#include <cerrno>

#include "files/file_manager.h"
#include "model/buffer.h"

#define LATER __attribute__((weak))

// LATER: no loading yet; every name gives an empty new buffer of that name.
LATER int open_file(const char* name, uint32_t flags) {
    Buffer* buffer = new_buffer(name, BUF_NEW | (flags & (BUF_BINARY | BUF_HEX | BUF_ERRORS | BUF_READONLY |
                                                          BUF_AUTOINDENT)));
    if (!buffer) return ENOMEM;
    if (!insert_buffer_first(buffer)) {
        free_buffer(buffer);
        return -1;
    }
    return 0;
}

LATER bool search_path(char*, const char*, const char*, const char*) { return false; }

LATER void name_under_cursor(char* result) { result[0] = 0; }
