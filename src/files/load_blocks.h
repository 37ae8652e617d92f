// LoadBlocks: carves the texts of a freshly loaded file from a few large
// blocks owned by the buffer (Buffer::load_blocks), so a file of millions of
// lines costs a handful of allocations (the records come from the line pool's
// slabs). Lines carved here answer Line::text_in_block (texts of a few bytes
// go into the record instead); resize_line moves a text out of its block when
// it grows, and free_line leaves block memory to the buffer.
#pragma once
#include <cstddef>
#include <cstdint>

struct Buffer;
struct Line;

struct LoadBlocks {
    Buffer* owner = nullptr;
    unsigned char* text = nullptr;
    size_t text_left = 0;
    size_t text_hint = 0;  // expected size of the whole text, for the first block
    size_t text_total = 0;
    uint16_t tag = 1;  // the tag of the next line made: lines are numbered from 1
};

void start_load_blocks(LoadBlocks& blocks, Buffer* owner, size_t text_hint);
bool add_text_block(LoadBlocks& blocks, size_t need);

// At least n contiguous bytes for a line's text; null when memory ran out.
inline unsigned char* reserve_text(LoadBlocks& blocks, size_t n) {
    if (blocks.text_left < n && !add_text_block(blocks, n)) return nullptr;
    return blocks.text;
}
inline void commit_text(LoadBlocks& blocks, size_t n) {
    blocks.text += n;
    blocks.text_left -= n;
}
// A record with the values of a new line, tagged with the next number;
// null when memory ran out.
Line* new_load_line(LoadBlocks& blocks, unsigned char* text, int length);
