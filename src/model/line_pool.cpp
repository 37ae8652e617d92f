#include "model/line_pool.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <new>

#include "model/line.h"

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
// One empty slab stays allocated, so that a line made and freed at a slab's
// edge does not map and unmap 2 MB each time.
bool empty_slab_kept = false;

void start_slab(uint32_t slab) {
    ASAN_POISON_MEMORY_REGION(line_slabs[slab], SLAB_ALIGN);
    ASAN_UNPOISON_MEMORY_REGION(line_slabs[slab], sizeof(uint32_t));
    new (line_slabs[slab]) uint32_t(slab);
    slab_state[slab] = SlabState{};
}

bool has_room(uint32_t slab) {
    return line_slabs[slab] && (slab_state[slab].free_list || slab_state[slab].used < SLAB_RECORDS);
}

bool add_slab() {
    uint32_t slab = 0;
    while (slab < slab_count && line_slabs[slab]) ++slab;
    if (slab == MAX_SLABS) return false;
    // Aligned to its rounded-up size: what lies past SLAB_BYTES is never touched.
    void* memory = std::aligned_alloc(SLAB_ALIGN, SLAB_ALIGN);
    if (!memory) return false;
    // Plain pages, as for the load blocks: huge pages made big loads slower.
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

Line* allocate_line_record() {
    note_line_change();
    if (line_record_limit && live_records >= line_record_limit) return nullptr;
    if (!find_room()) return nullptr;
    SlabState& state = slab_state[current];
    if (state.live == 0) empty_slab_kept = false;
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
    return line;
}

void release_line_record(Line* line) {
    note_line_change();
    LineId id = line->id();
    uint32_t slab = id >> SLAB_SHIFT;
    SlabState& state = slab_state[slab];
    line->~Line();
    --live_records;
    if (--state.live == 0) {
        if (!empty_slab_kept) {
            empty_slab_kept = true;
            start_slab(slab);
            return;
        }
        ASAN_UNPOISON_MEMORY_REGION(line_slabs[slab], SLAB_ALIGN);
        std::free(line_slabs[slab]);
        line_slabs[slab] = nullptr;
        return;
    }
    *reinterpret_cast<LineId*>(line) = state.free_list;
    state.free_list = id;
    ASAN_POISON_MEMORY_REGION(line, sizeof(Line));
}

size_t live_line_records() { return live_records; }
