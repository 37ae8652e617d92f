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
        line->tag = static_cast<uint16_t>(i);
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
        EXPECT_EQ(line->tag, static_cast<uint16_t>(walked));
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
    EXPECT_EQ(again->tag, 0) << "a reused record starts cleared";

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

}  // namespace
