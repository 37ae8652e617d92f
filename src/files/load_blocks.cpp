#include "files/load_blocks.h"

#include <sys/mman.h>

#include <cstdlib>

#include "model/buffer.h"

size_t load_block_limit = 0;

static constexpr size_t HUGE_PAGE = 2u << 20;
static constexpr size_t MAX_BLOCK = 256u << 20;
static constexpr size_t MAX_RECORD_COUNT = 1u << 20;

static void* new_block(LoadBlocks& blocks, size_t size) {
    if (load_block_limit && blocks.taken + size > load_block_limit) return nullptr;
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
    blocks.taken += size;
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

bool add_record_block(LoadBlocks& blocks) {
    size_t count = blocks.next_record_count;
    void* block = new_block(blocks, count * sizeof(Line));
    if (!block) return false;
    blocks.records = static_cast<Line*>(block);
    blocks.records_left = count;
    if (count < MAX_RECORD_COUNT) blocks.next_record_count = count * 2;
    return true;
}

Line* new_load_line(LoadBlocks& blocks, unsigned char* text, int length) {
    if (!blocks.records_left && !add_record_block(blocks)) return nullptr;
    Line* line = blocks.records++;
    --blocks.records_left;
    *line = Line{};
    line->length = line->capacity = static_cast<uint16_t>(length);
    if (length) {
        line->text = text;
        line->record_in_block = 1;
        line->text_in_block = 1;
        commit_text(blocks, length);
    } else {
        line->record_in_block = 1;
    }
    return line;
}
