// LinePool: every Line record lives in a slab of 65536 records, so a line
// can name another by a 32-bit record number instead of a 64-bit pointer.
// That keeps a record small, which matters because a loaded program line
// averages about 40 bytes of text and many lines are much shorter.
//
// The first record of each slab holds the slab's number (a record finds its
// own number from its address); record number 0 means "no line". Records never move, so Line* pointers
// stay valid until the record is released. A slab whose records are all
// released goes back to the system.
#pragma once
#include <cstddef>
#include <cstdint>

struct Line;
using LineId = uint32_t;

constexpr int SLAB_SHIFT = 16;
constexpr uint32_t SLAB_RECORDS = 1u << SLAB_SHIFT;
constexpr uint32_t MAX_SLABS = 1u << (32 - SLAB_SHIFT);

// The first record of every slab: the slab's number, and the tags of its
// lines. A load numbers lines that it makes one after another in a slab, so
// their tags follow from their place: from slot `derived_from` on (0: no
// such slots) a line's tag is tag_base + its slot, below it 0, until a tag
// breaks the rule and the slab gets an array of all its tags.
struct SlabHeader {
    uint32_t number;
    uint16_t derived_from;
    uint16_t tag_base;
    uint16_t* tags;
};

// Base of each slab (null where none is allocated), indexed by id >> SLAB_SHIFT.
extern Line* line_slabs[MAX_SLABS];

// A record with every field cleared and the given tag; null when out of
// memory (nothing is reported: callers decide).
Line* allocate_line_record(uint16_t tag = 0);
void release_line_record(Line* line);

// Records currently allocated, and a cap on them that tests set to make a
// load run out of memory (0: no cap).
size_t live_line_records();
extern size_t line_record_limit;
