#include "model/line_pool.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <new>

#include "model/line.h"
#include "model/mapped_memory.h"

Line* line_slabs[MAX_SLABS];
size_t line_record_limit = 0;

namespace {

// Bookkeeping of one slab: released records form a list through their first
// bytes; `used` counts the records handed out at least once (the rest of the
// slab has never been touched) and the slab's first record, which holds the
// slab's number and is never a line.
struct SlabState {
    LineId free_list = 0;
    uint32_t used = 1;
    uint32_t live = 0;
};


SlabState slab_state[MAX_SLABS];
uint32_t slab_count = 0;   // slabs numbered below this may exist
uint32_t current = 0;      // the slab new records come from
size_t live_records = 0;

SlabHeader* header(uint32_t slab) { return reinterpret_cast<SlabHeader*>(line_slabs[slab]); }

// A slab with no records handed out.
void start_slab(uint32_t slab) {
    ASAN_POISON_MEMORY_REGION(line_slabs[slab], SLAB_ALIGN);
    ASAN_UNPOISON_MEMORY_REGION(line_slabs[slab], sizeof(SlabHeader));
    new (line_slabs[slab]) SlabHeader{slab, 0, 0, nullptr};
    slab_state[slab] = SlabState{};
}

// Whether the tag at `slot` of a slab without a tags array is `tag` already.
inline bool tag_follows(const SlabHeader* h, uint32_t slot, uint16_t tag) {
    const bool derived = h->derived_from && slot >= h->derived_from;
    return tag == (derived ? static_cast<uint16_t>(h->tag_base + slot) : 0);
}

// Gives the record at `slot` of the slab the tag (see SlabHeader). Out of
// memory for a tags array, the line keeps the tag it had.
void store_tag(uint32_t slab, uint32_t slot, uint16_t tag) {
    SlabHeader* h = header(slab);
    if (h->tags) {
        h->tags[slot] = tag;
        return;
    }
    if (tag_follows(h, slot, tag)) return;
    // The last record handed out, with none after it: the rule can start here.
    if (!h->derived_from && slot + 1 == slab_state[slab].used) {
        h->derived_from = static_cast<uint16_t>(slot);
        h->tag_base = static_cast<uint16_t>(tag - slot);
        return;
    }
    uint16_t* tags = static_cast<uint16_t*>(std::malloc(SLAB_RECORDS * sizeof(uint16_t)));
    if (!tags) return;
    for (uint32_t i = 0; i < SLAB_RECORDS; ++i)
        tags[i] = h->derived_from && i >= h->derived_from ? static_cast<uint16_t>(h->tag_base + i) : 0;
    tags[slot] = tag;
    h->tags = tags;
}

bool has_room(uint32_t slab) {
    return line_slabs[slab] && (slab_state[slab].free_list || slab_state[slab].used < SLAB_RECORDS);
}

bool add_slab() {
    uint32_t slab = 0;
    while (slab < slab_count && line_slabs[slab]) ++slab;
    if (slab == MAX_SLABS) return false;
    // Aligned to its rounded-up size: what lies past SLAB_BYTES is never touched.
    // Plain pages, as for the load blocks: huge pages made big loads slower.
    void* memory = map_memory(SLAB_ALIGN, SLAB_ALIGN);
    if (!memory) return false;
    line_slabs[slab] = static_cast<Line*>(memory);
    start_slab(slab);
    if (slab >= slab_count) slab_count = slab + 1;
    current = slab;
    return true;
}

// Moves `current` to a slab with a free record, adding one if none has.
bool find_room() {
    if (has_room(current)) return true;
    for (uint32_t slab = 0; slab < slab_count; ++slab) {
        if (has_room(slab)) {
            current = slab;
            return true;
        }
    }
    return add_slab();
}

}  // namespace

Line* allocate_line_record(uint16_t tag) {
    note_line_change();
    if (line_record_limit && live_records >= line_record_limit) return nullptr;
    if (!find_room()) return nullptr;
    SlabState& state = slab_state[current];
    uint32_t slot;
    if (state.free_list) {
        slot = state.free_list & (SLAB_RECORDS - 1);
        Line* freed = line_slabs[current] + slot;
        ASAN_UNPOISON_MEMORY_REGION(freed, sizeof(LineId));
        state.free_list = *reinterpret_cast<LineId*>(freed);
    } else {
        slot = state.used++;
    }
    ++state.live;
    ++live_records;
    Line* line = line_slabs[current] + slot;
    ASAN_UNPOISON_MEMORY_REGION(line, sizeof(Line));
    new (line) Line;
    // A load's lines, numbered in the order they are made, store nothing.
    const SlabHeader* h = header(current);
    if (h->tags || !tag_follows(h, slot, tag)) store_tag(current, slot, tag);
    return line;
}

void release_line_record(Line* line) {
    note_line_change();
    ++line_links_version;
    LineId id = line->id();
    uint32_t slab = id >> SLAB_SHIFT;
    SlabState& state = slab_state[slab];
    if (line->fold_header) drop_fold_link(id);
    line->~Line();
    --live_records;
    if (--state.live == 0) {
        // Its memory is kept for a while (see map_memory), so a line made and
        // freed at a slab's edge maps no fresh pages each time.
        std::free(header(slab)->tags);
        free_fold_links(slab);
        unmap_memory(line_slabs[slab], SLAB_ALIGN);
        line_slabs[slab] = nullptr;
        return;
    }
    *reinterpret_cast<LineId*>(line) = state.free_list;
    state.free_list = id;
    ASAN_POISON_MEMORY_REGION(line, sizeof(Line));
}

void Line::set_tag(uint16_t tag) {
    const LineId own = id();
    store_tag(own >> SLAB_SHIFT, own & (SLAB_RECORDS - 1), tag);
}

size_t live_line_records() { return live_records; }
