// Stand-ins for file management until it lands: LATER.
#include "files/file_manager.h"
#include "files/load_file.h"
#include "model/buffer.h"

#define LATER __attribute__((weak))

// LATER: no wildcards and no switching to open files yet; a missing file
// gives an empty new buffer of that name.
LATER int open_file(const char* name, uint32_t flags) { return load_file(name, flags | OPEN_CREATE); }

LATER bool search_path(char*, const char*, const char*, const char*) { return false; }

LATER void name_under_cursor(char* result) { result[0] = 0; }
