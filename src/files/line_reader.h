// Reading a file's lines into a buffer, all at once or a part at a time: a big
// file is shown once its first screen is read (see load_pass).
#pragma once
#include <cstdint>

#include "files/load_blocks.h"
#include "util/utf8.h"

struct Buffer;
struct FileStream;
struct Line;

constexpr int LOAD_LINE_SIZE = 16384;  // longer text lines are split
constexpr int BINARY_LINE_SIZE = 64;
constexpr int HEX_LINE_BYTES = 16;  // shown as 48 characters

struct LineReader {
    Buffer* buffer = nullptr;
    FileStream* file = nullptr;
    uint32_t open_flags = 0;
    uint32_t flags = 0;  // the buffer's flags, with what the text read so far decided
    LoadBlocks blocks;
    Utf8Check utf8;
    Line* last = nullptr;
    bool ended = false;
    int error = 0;  // what ended the reading: 0 at the end of the file
};

// The buffer flags that only the whole text decides.
uint32_t text_decided_flags();

// Reads the first line into the empty buffer: its first, top, cursor and last
// line and its line count. False with reader.error when even that failed.
bool start_reading(LineReader& reader, Buffer* buffer, FileStream* file, uint32_t open_flags, uint32_t flags);
// Reads on until the end of the file, an error, or until `lines` more lines
// and `bytes` more bytes of text are in (negative: no limit), keeping the
// buffer's last line and count. True while the file has more to read.
bool read_more_lines(LineReader& reader, long lines, long bytes);
// The buffer flags as the text decides them: the line ends, the split lines,
// the encoding and the final line end are certain only once the reading has
// ended (before, the text read so far decides the encoding).
uint32_t reading_flags(const LineReader& reader);

// Reads one line in the mode of the open flags, updating the buffer flags
// (BUF_UNIX, BUF_SPLIT). The end of the file ends the line and sets errno to
// FILE_END; null on a read error or when memory ran out (ENOMEM). Text bytes
// are fed to utf8, which tells at the end whether the file is UTF-8.
Line* read_line(FileStream* file, uint32_t open_flags, uint32_t& buffer_flags, LoadBlocks& blocks, Utf8Check& utf8);
