#include "model/mapped_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "model/fold_links.h"
#include "model/line.h"

namespace {

// A freed block serves the next request that fits (trimmed to it) and keeps
// an alignment asked for; what is kept stays bounded however much is freed.
TEST(MappedMemory, FreedBlocksAreReusedAndWhatIsKeptIsBounded) {
    const size_t mb = size_t{1} << 20;
    char* block = static_cast<char*>(map_memory(3 * mb));
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', 3 * mb);
    unmap_memory(block, 3 * mb);
    char* again = static_cast<char*>(map_memory(2 * mb));
    EXPECT_EQ(again, block);
    std::memset(again, 'y', 2 * mb);  // all of it is there

    void* aligned = map_memory(mb, 4 * mb);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % (4 * mb), 0u);
    unmap_memory(aligned, mb);
    unmap_memory(again, 2 * mb);
    void* aligned_again = map_memory(mb, 4 * mb);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned_again) % (4 * mb), 0u);
    unmap_memory(aligned_again, mb);

    std::vector<void*> blocks;
    for (int i = 0; i < 40; ++i) blocks.push_back(map_memory(4 * mb));
    for (void* b : blocks) {
        ASSERT_NE(b, nullptr);
        unmap_memory(b, 4 * mb);
    }
    EXPECT_LE(kept_memory_bytes(), 64 * mb);
    EXPECT_GT(kept_memory_bytes(), 0u);
}

// A slab whose lines all went, with an array of tags and fold links, comes
// back (its memory kept for reuse) as a slab whose lines are cleared: right
// ids, tags following the rule again, no links left over.
TEST(MappedMemory, AReusedSlabStartsClean) {
    std::vector<Line*> spent;
    for (;;) {  // from a fresh slab on
        Line* line = allocate_line_record();
        if ((line->id() & (SLAB_RECORDS - 1)) == 1) {
            release_line_record(line);
            break;
        }
        spent.push_back(line);
    }
    const size_t links_before = fold_link_count();
    std::vector<Line*> lines;
    for (uint32_t i = 0; i + 1 < SLAB_RECORDS; ++i) lines.push_back(allocate_line_record(static_cast<uint16_t>(i + 1)));
    const SlabHeader* slab = slab_header(lines.front());
    EXPECT_EQ(slab, slab_header(lines.back()));
    lines[10]->set_tag(7);  // breaks the rule: the slab gets an array
    EXPECT_NE(slab->tags, nullptr);
    for (int i = 0; i < 20; i += 2) lines[i]->set_next(lines[i + 1]);  // each a header, its shown line kept
    EXPECT_EQ(fold_link_count(), links_before + 10);
    for (Line* line : lines) release_line_record(line);
    EXPECT_EQ(fold_link_count(), links_before);

    std::vector<Line*> fresh;
    for (uint32_t i = 0; i + 1 < SLAB_RECORDS; ++i) fresh.push_back(allocate_line_record(static_cast<uint16_t>(i + 100)));
    const SlabHeader* reused = slab_header(fresh.front());
    EXPECT_EQ(reused, slab) << "the slab's memory served again";
    EXPECT_EQ(reused->tags, nullptr);
    for (uint32_t i = 0; i < fresh.size(); ++i) {
        Line* line = fresh[i];
        ASSERT_EQ(line_at(line->id()), line);
        ASSERT_EQ(line->id() & (SLAB_RECORDS - 1), i + 1);
        ASSERT_EQ(line->tag(), static_cast<uint16_t>(i + 100)) << i;
        ASSERT_FALSE(line->fold_header);
        ASSERT_EQ(line->next(), nullptr);
    }
    for (Line* line : fresh) release_line_record(line);
    for (Line* line : spent) release_line_record(line);
}

}  // namespace
