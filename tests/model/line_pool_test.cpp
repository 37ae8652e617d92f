#include <gtest/gtest.h>

#include <vector>

#include "model/line.h"

namespace {

int slabs_in_use() {
    int count = 0;
    for (Line* slab : line_slabs) count += slab != nullptr;
    return count;
}

// Lines made across three slabs link by id, come back from their ids, and
// once released give their slabs back (one empty slab may stay for reuse).
TEST(LinePool, LinksAcrossSlabsAndGivesSlabsBack) {
    Line* anchor = allocate_line_record();  // the pool's first slab exists from here on
    size_t live_before = live_line_records();
    int slabs_before = slabs_in_use();
    std::vector<Line*> lines;
    Line* previous = nullptr;
    for (uint32_t i = 0; i < 2 * SLAB_RECORDS + 10; ++i) {
        Line* line = allocate_line_record();
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->id(), 0u);
        ASSERT_EQ(line_at(line->id()), line);
        EXPECT_EQ(line->next(), nullptr);
        EXPECT_EQ(line->length, 0);
        line->set_tag(static_cast<uint16_t>(i));
        line->set_display_prev(previous);
        if (previous) previous->link_next(line);
        previous = line;
        lines.push_back(line);
    }
    EXPECT_GE(slabs_in_use(), slabs_before + 2);
    EXPECT_EQ(live_line_records(), live_before + lines.size());

    size_t walked = 0;
    for (Line* line = lines.front(); line; line = line->next()) {
        ASSERT_EQ(line, lines[walked]);
        EXPECT_EQ(line->tag(), static_cast<uint16_t>(walked));
        if (walked) {
            EXPECT_EQ(line->display_prev(), lines[walked - 1]);
        }
        ++walked;
    }
    EXPECT_EQ(walked, lines.size());

    for (Line* line : lines) release_line_record(line);
    EXPECT_EQ(live_line_records(), live_before);
    EXPECT_LE(slabs_in_use(), slabs_before + 1);
    release_line_record(anchor);
}

TEST(LinePool, ReleasedRecordsAreReusedAndTheCapHolds) {
    Line* keep = allocate_line_record();  // keeps the slab from being given back
    Line* first = allocate_line_record();
    LineId id = first->id();
    release_line_record(first);
    Line* again = allocate_line_record();
    EXPECT_EQ(again->id(), id);
    EXPECT_EQ(again->tag(), 0) << "a reused record starts cleared";

    line_record_limit = live_line_records();
    EXPECT_EQ(allocate_line_record(), nullptr);
    line_record_limit = 0;
    release_line_record(again);
    release_line_record(keep);
}

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer a released record is poisoned, so a line used after
// free_line is caught even though its slab stays allocated.
TEST(LinePoolDeathTest, ReadingAReleasedRecordIsCaught) {
    Line* keep = allocate_line_record();
    Line* line = allocate_line_record();
    release_line_record(line);
    EXPECT_DEATH({ volatile int length = line->length; (void)length; }, "use-after-poison");
    release_line_record(keep);
}
#endif

// Records from a fresh slab on, so that the tags' rule starts in a known place.
void use_up_to_a_fresh_slab(std::vector<Line*>& spent) {
    for (;;) {
        Line* line = allocate_line_record();
        if ((line->id() & (SLAB_RECORDS - 1)) == 1 && slab_header(line)->derived_from == 0) {
            release_line_record(line);
            return;
        }
        spent.push_back(line);
    }
}

// Lines tagged in the order they are made (as a load does) keep their tags
// without an array, across a slab boundary and through the 16-bit wrap; a tag
// that breaks the order, a line made untagged among them and a reused record
// each get their own tag and change no other.
TEST(LinePool, TagsInMakingOrderNeedNoArray) {
    std::vector<Line*> spent;
    use_up_to_a_fresh_slab(spent);
    std::vector<Line*> lines;
    const uint32_t count = SLAB_RECORDS + 100;
    for (uint32_t i = 0; i < count; ++i) lines.push_back(allocate_line_record(static_cast<uint16_t>(i + 1)));
    auto expect_numbered = [&](const char* when, size_t except) {
        for (uint32_t i = 0; i < count; ++i) {
            if (i != except) {
                ASSERT_EQ(lines[i]->tag(), static_cast<uint16_t>(i + 1)) << when << ", line " << i;
            }
        }
    };
    expect_numbered("made", count);
    EXPECT_EQ(slab_header(lines.front())->tags, nullptr);
    EXPECT_EQ(slab_header(lines.back())->tags, nullptr);
    EXPECT_NE(slab_header(lines.front()), slab_header(lines.back()));

    Line* untagged = allocate_line_record();  // in the second slab, after the numbered lines
    EXPECT_EQ(untagged->tag(), 0);
    expect_numbered("after an untagged line", count);
    lines[5]->set_tag(9999);
    EXPECT_EQ(lines[5]->tag(), 9999);
    expect_numbered("after a changed tag", 5);
    lines[5]->set_tag(6);
    release_line_record(lines[7]);
    lines[7] = allocate_line_record(42);  // the released record again
    EXPECT_EQ(lines[7]->tag(), 42);
    lines[7]->set_tag(8);
    expect_numbered("after a reused record", count);

    release_line_record(untagged);
    for (Line* line : lines) release_line_record(line);
    for (Line* line : spent) release_line_record(line);
}

}  // namespace
