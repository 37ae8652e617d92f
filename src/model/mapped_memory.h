// MappedMemory: the large blocks that hold a loaded file (line slabs and load
// blocks), mapped straight from the system. Mapped together they lie close to
// one another, so a record's 32-bit text reference reaches its text in a load
// block whatever the C library's heap did before. A few freed blocks are kept
// for the next load, which then writes to pages already there instead of
// faulting in fresh ones after every close.
#pragma once
#include <cstddef>

// At least `size` bytes, page-aligned or aligned to `align` (a power of two
// above the page size); null when out of memory.
void* map_memory(size_t size, size_t align = 0);
// Gives back a block of map_memory (the same size).
void unmap_memory(void* block, size_t size);
// Bytes of freed blocks kept for reuse (tests).
size_t kept_memory_bytes();
