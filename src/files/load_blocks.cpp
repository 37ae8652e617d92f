#include "files/load_blocks.h"

#include <sys/mman.h>

#include <cstdlib>

#include "model/buffer.h"

static constexpr size_t HUGE_PAGE = 2u << 20;
static constexpr size_t MAX_BLOCK = 256u << 20;

static void* new_block(LoadBlocks& blocks, size_t size) {
    void* block;
    if (size >= HUGE_PAGE) {
        // Huge pages make the page faults of a big load a few hundred instead of tens of thousands.
        size = (size + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
        block = std::aligned_alloc(HUGE_PAGE, size);
        if (block) madvise(block, size, MADV_HUGEPAGE);
    } else {
        block = std::malloc(size);
    }
    if (!block) return nullptr;
    blocks.owner->load_blocks.push_back(block);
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
    Line* line = allocate_line_record();
    if (!line) return nullptr;
    line->length = line->capacity = static_cast<uint16_t>(length);
    if (length) {
        line->text = text;
        line->text_in_block = 1;
        commit_text(blocks, length);
    }
    return line;
}
