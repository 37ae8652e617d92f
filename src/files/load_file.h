// Loading a file into a new current buffer, in text, binary or hex mode.
#pragma once
#include <cstdint>
#include <string>

struct FileStream;
struct Line;
struct LoadBlocks;
struct Utf8Check;

constexpr int LOAD_LINE_SIZE = 16384;  // longer text lines are split
constexpr int BINARY_LINE_SIZE = 64;
constexpr int HEX_LINE_BYTES = 16;  // shown as 48 characters

// 0: the file is loaded (or was already open) and its buffer is current.
// Otherwise an error number for the caller to report (ENOENT, ENOMEM, ...), or
// -1 when the failure was already reported. A load cut short by lack of memory
// leaves the truncated buffer current (BUF_TRUNCATED) and still gives ENOMEM.
int load_file(const char* path, uint32_t open_flags);

// The index of the buffer that holds the file of this normalised name, or -1:
// the same name, or another name of the same existing file (a symlink, a hard link).
int open_buffer_of(const std::string& name);

// Reads one line in the mode of the open flags, updating the buffer flags
// (BUF_UNIX, BUF_SPLIT). The end of the file ends the line and sets errno to
// FILE_END; null on a read error or when memory ran out (ENOMEM). Text bytes
// are fed to utf8, which tells at the end whether the file is UTF-8.
Line* read_line(FileStream* file, uint32_t open_flags, uint32_t& buffer_flags, LoadBlocks& blocks, Utf8Check& utf8);
