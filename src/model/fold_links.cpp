#include "model/fold_links.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The links of one slab's headers, sorted by the header's slot: each entry
// holds slot << 32 | link, with DROPPED set once the link is gone (the entry
// stays until dropped entries are half the table, so that unfolding many
// folds moves nothing each time; the room stays until the slab goes). A pass that folds lines one after another
// appends to the end; a lookup is a binary search in the slab's small table.
constexpr uint64_t DROPPED = uint64_t{1} << 63;

struct SlabLinks {
    uint64_t* entries = nullptr;
    uint32_t size = 0;  // entries held, dropped ones included
    uint32_t room = 0;
    uint32_t dropped = 0;
    uint32_t last = 0;  // where the last search ended: passes over the lines ask in order
};

SlabLinks slab_links[MAX_SLABS];
size_t links = 0;

uint32_t slot_of(uint64_t entry) { return static_cast<uint32_t>(entry >> 32) & 0xFFFF; }

// The first entry whose slot is not below `slot`.
uint32_t lower_bound(SlabLinks& table, uint32_t slot) {
    const uint32_t last = table.last;
    if (last < table.size && slot_of(table.entries[last]) <= slot) {
        if (slot_of(table.entries[last]) == slot) return last;
        if (last + 1 < table.size && slot_of(table.entries[last + 1]) == slot) return table.last = last + 1;
    }
    uint32_t low = 0, high = table.size;
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (slot_of(table.entries[middle]) < slot) low = middle + 1;
        else high = middle;
    }
    return table.last = low;
}

[[noreturn]] void out_of_memory() {
    std::fputs("vux: out of memory for the fold links\n", stderr);
    std::abort();
}

void compact(SlabLinks& table) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < table.size; ++i)
        if (!(table.entries[i] & DROPPED)) table.entries[kept++] = table.entries[i];
    table.size = kept;
    table.dropped = 0;
}

bool holds(const SlabLinks& table, uint32_t at, uint32_t slot) {
    return at < table.size && slot_of(table.entries[at]) == slot;
}

}  // namespace

LineId fold_link(LineId header) {
    SlabLinks& table = slab_links[header >> SLAB_SHIFT];
    return static_cast<LineId>(table.entries[lower_bound(table, header & (SLAB_RECORDS - 1))]);
}

void set_fold_link(LineId header, LineId shown_next) {
    SlabLinks& table = slab_links[header >> SLAB_SHIFT];
    const uint32_t slot = header & (SLAB_RECORDS - 1);
    const uint64_t entry = static_cast<uint64_t>(slot) << 32 | shown_next;
    const bool at_end = !table.size || slot_of(table.entries[table.size - 1]) < slot;
    uint32_t at = at_end ? table.size : lower_bound(table, slot);
    if (holds(table, at, slot)) {
        if (table.entries[at] & DROPPED) {
            --table.dropped;
            ++links;
        }
        table.entries[at] = entry;
        return;
    }
    if (table.size == table.room) {
        if (table.dropped) {
            compact(table);
            at = at_end ? table.size : lower_bound(table, slot);
        } else {
            const uint32_t room = table.room ? table.room * 2 : 16;
            void* grown = std::realloc(table.entries, room * sizeof(uint64_t));
            if (!grown) out_of_memory();
            table.entries = static_cast<uint64_t*>(grown);
            table.room = room;
        }
    }
    if (at < table.size)
        std::memmove(table.entries + at + 1, table.entries + at, (table.size - at) * sizeof(uint64_t));
    table.entries[at] = entry;
    table.last = at;
    ++table.size;
    ++links;
}

void drop_fold_link(LineId header) {
    SlabLinks& table = slab_links[header >> SLAB_SHIFT];
    const uint32_t slot = header & (SLAB_RECORDS - 1);
    const uint32_t at = lower_bound(table, slot);
    if (!holds(table, at, slot) || (table.entries[at] & DROPPED)) return;
    table.entries[at] |= DROPPED;
    ++table.dropped;
    --links;
    // The room stays for the slab's next folds (a fold pass after unfolding all).
    if (table.dropped == table.size) table.size = table.dropped = table.last = 0;
    else if (2 * table.dropped > table.size) compact(table);
}

void free_fold_links(uint32_t slab) {
    std::free(slab_links[slab].entries);
    slab_links[slab] = SlabLinks{};
}

size_t fold_link_count() { return links; }
