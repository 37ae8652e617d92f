#include "model/mapped_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>

#include <cstdint>

namespace {

// Freed blocks kept: at most this many, of at most KEPT_BYTES together (about
// what the C library's heap keeps); the oldest goes when room runs out.
constexpr int KEPT_BLOCKS = 64;
constexpr size_t KEPT_BYTES = 64u << 20;

struct KeptBlock {
    void* block;
    size_t size;
};

KeptBlock kept[KEPT_BLOCKS];
int kept_count = 0;
size_t kept_bytes = 0;

size_t page_size() {
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

size_t round_to_pages(size_t size) { return (size + page_size() - 1) & ~(page_size() - 1); }

// A block in use may hold the only pointer to malloc'ed memory (a slab's
// tags), so the leak checker looks into it as into a global; a kept block is
// no longer looked into.
void in_use(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_register_root_region(block, size);
#else
    (void)block, (void)size;
#endif
}

void out_of_use(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(block, size);
#else
    (void)block, (void)size;
#endif
}

// Gives pages back for good (poisoned ones too: the next mapping there is another's).
void unmap_pages(void* pages, size_t size) {
    ASAN_UNPOISON_MEMORY_REGION(pages, size);
    munmap(pages, size);
}

void forget(int i) {
    kept_bytes -= kept[i].size;
    for (int j = i + 1; j < kept_count; ++j) kept[j - 1] = kept[j];
    --kept_count;
}

// The smallest kept block that serves the request, trimmed to its size.
void* reuse(size_t size, size_t align) {
    int best = -1;
    for (int i = 0; i < kept_count; ++i) {
        if (kept[i].size < size || reinterpret_cast<uintptr_t>(kept[i].block) % align) continue;
        if (best < 0 || kept[i].size <= kept[best].size) best = i;  // the latest of equals: its pages are warm
    }
    if (best < 0) return nullptr;
    KeptBlock found = kept[best];
    forget(best);
    if (found.size > size) unmap_pages(static_cast<char*>(found.block) + size, found.size - size);
    // A slab leaves its records poisoned; the next user starts afresh.
    ASAN_UNPOISON_MEMORY_REGION(found.block, size);
    return found.block;
}

}  // namespace

void* map_memory(size_t size, size_t align) {
    if (size == 0 || size > SIZE_MAX / 2) return nullptr;
    size = round_to_pages(size);
    if (align < page_size()) align = page_size();
    if (void* block = reuse(size, align)) {
        in_use(block, size);
        return block;
    }
    const size_t extra = align - page_size();
    void* mapped = mmap(nullptr, size + extra, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    // Aligned inside the larger mapping: what lies outside goes back at once.
    const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + align - 1) & ~(align - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    if (aligned + size < start + size + extra) munmap(reinterpret_cast<void*>(aligned + size), start + extra - aligned);
    in_use(reinterpret_cast<void*>(aligned), size);
    return reinterpret_cast<void*>(aligned);
}

void unmap_memory(void* block, size_t size) {
    if (!block) return;
    size = round_to_pages(size);
    out_of_use(block, size);
    if (size > KEPT_BYTES) {
        unmap_pages(block, size);
        return;
    }
    while (kept_count && (kept_count == KEPT_BLOCKS || kept_bytes + size > KEPT_BYTES)) {
        unmap_pages(kept[0].block, kept[0].size);
        forget(0);
    }
    kept[kept_count++] = KeptBlock{block, size};
    kept_bytes += size;
}

size_t kept_memory_bytes() { return kept_bytes; }
