#include "model/fold_links.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Open addressing with linear probing: each slot holds header << 32 | link,
// 0 when empty (no line has id 0). Kept at most half full.
uint64_t* slots = nullptr;
size_t slot_mask = 0;  // slot count - 1, once there are slots
size_t links = 0;

size_t home(LineId header) { return static_cast<size_t>((header * 0x9E3779B97F4A7C15ull) >> 20) & slot_mask; }

size_t find_slot(LineId header) {
    size_t i = home(header);
    while (slots[i] && static_cast<LineId>(slots[i] >> 32) != header) i = (i + 1) & slot_mask;
    return i;
}

[[noreturn]] void out_of_memory() {
    std::fputs("vux: out of memory for the fold links\n", stderr);
    std::abort();
}

void grow() {
    const size_t count = slots ? (slot_mask + 1) * 2 : 1024;
    uint64_t* old = slots;
    const size_t old_count = slots ? slot_mask + 1 : 0;
    slots = static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t)));
    if (!slots) {
        slots = old;
        // A fuller table still works; only a full one cannot take the link.
        if (old && links + 1 < old_count) return;
        out_of_memory();
    }
    slot_mask = count - 1;
    for (size_t i = 0; i < old_count; ++i)
        if (old[i]) slots[find_slot(static_cast<LineId>(old[i] >> 32))] = old[i];
    std::free(old);
}

}  // namespace

LineId fold_link(LineId header) { return static_cast<LineId>(slots[find_slot(header)]); }

void set_fold_link(LineId header, LineId shown_next) {
    if (!slots || 2 * (links + 1) > slot_mask + 1) grow();
    size_t i = find_slot(header);
    if (!slots[i]) ++links;
    slots[i] = static_cast<uint64_t>(header) << 32 | shown_next;
}

void drop_fold_link(LineId header) {
    size_t i = find_slot(header);
    if (!slots[i]) return;
    --links;
    // Moves back each later entry of the run that may no longer be found past the gap.
    for (size_t j = (i + 1) & slot_mask; slots[j]; j = (j + 1) & slot_mask) {
        size_t want = home(static_cast<LineId>(slots[j] >> 32));
        if (((j - want) & slot_mask) >= ((j - i) & slot_mask)) {
            slots[i] = slots[j];
            i = j;
        }
    }
    slots[i] = 0;
}

size_t fold_link_count() { return links; }
