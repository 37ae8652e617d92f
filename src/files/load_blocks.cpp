#include "files/load_blocks.h"

#include <new>

#include "model/buffer.h"
#include "model/line.h"
#include "model/mapped_memory.h"

static constexpr size_t MAX_BLOCK = 256u << 20;

// Plain pages: with huge pages a big load spent most of its time in the
// kernel clearing each 2 MB page at its first touch, and its times varied
// twofold from run to run (bench/load_ab.sh). Mapped beside the line slabs,
// so that the records refer to their texts without the far text table.
static void* new_block(LoadBlocks& blocks, size_t size) {
    void* block = map_memory(size);
    if (!block) return nullptr;
    try {
        blocks.owner->load_blocks.push_back(LoadBlock{block, size});
    } catch (const std::bad_alloc&) {
        unmap_memory(block, size);
        return nullptr;
    }
    return block;
}

void start_load_blocks(LoadBlocks& blocks, Buffer* owner, size_t text_hint) {
    blocks = LoadBlocks{};
    blocks.owner = owner;
    blocks.text_hint = text_hint;
    owner->load_blocks.reserve(64);
}

bool add_text_block(LoadBlocks& blocks, size_t need) {
    size_t size = blocks.text_total ? blocks.text_total / 2 : blocks.text_hint;
    if (size < (1u << 20) && blocks.text_total) size = 1u << 20;
    if (size > MAX_BLOCK) size = MAX_BLOCK;
    if (size < need) size = need;
    void* block = new_block(blocks, size);
    if (!block) return false;
    blocks.text = static_cast<unsigned char*>(block);
    blocks.text_left = size;
    blocks.text_total += size;
    return true;
}

Line* new_load_line(LoadBlocks& blocks, unsigned char* text, int length) {
    Line* line = allocate_line_record(blocks.tag);
    if (!line) return nullptr;
    ++blocks.tag;
    line->length = static_cast<uint16_t>(length);
    if (!set_block_text(line, text, length)) {
        release_line_record(line);
        return nullptr;
    }
    // A short text went into the record: its bytes in the block serve the next line.
    if (length > INLINE_TEXT) commit_text(blocks, length);
    return line;
}
