// Loading a file into a new current buffer, in text, binary or hex mode.
#pragma once
#include <cstdint>
#include <string>

// 0: the file is loaded (or was already open) and its buffer is current.
// Otherwise an error number for the caller to report (ENOENT, ENOMEM, ...), or
// -1 when the failure was already reported. A load cut short by lack of memory
// leaves the truncated buffer current (BUF_TRUNCATED) and still gives ENOMEM.
// A big file may still be being read (load_pass).
int load_file(const char* path, uint32_t open_flags);

// The index of the buffer that holds the file of this normalised name, or -1:
// the same name, or another name of the same existing file (a symlink, a hard link).
int open_buffer_of(const std::string& name);
