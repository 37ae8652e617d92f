#include "model/fold_links.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/line.h"

namespace {

// Many links set, half dropped in a scattered order, the rest changed: every
// remaining header still finds its own link (growth and the closing of gaps
// in the probe runs keep them reachable).
TEST(FoldLinks, LinksSurviveGrowthAndDrops) {
    const size_t before = fold_link_count();
    const LineId first = 0x40000001;  // ids no live line has, over three slabs
    const LineId count = 20000;
    for (LineId i = 0; i < count; ++i) set_fold_link(first + i * 7, i + 1);
    EXPECT_EQ(fold_link_count(), before + count);
    for (LineId i = 0; i < count; i += 2) drop_fold_link(first + ((i * 7919) % count) * 7);
    size_t kept = 0;
    std::vector<bool> dropped(count);
    for (LineId i = 0; i < count; i += 2) dropped[(i * 7919) % count] = true;
    for (LineId i = 0; i < count; ++i) {
        if (dropped[i]) continue;
        ++kept;
        ASSERT_EQ(fold_link(first + i * 7), i + 1) << i;
        set_fold_link(first + i * 7, i + 2);
    }
    EXPECT_EQ(fold_link_count(), before + kept);
    for (LineId i = 0; i < count; ++i) {
        if (dropped[i]) continue;
        ASSERT_EQ(fold_link(first + i * 7), i + 2) << i;
        drop_fold_link(first + i * 7);
    }
    drop_fold_link(first);  // no link: nothing happens
    EXPECT_EQ(fold_link_count(), before);
    for (LineId slab = first >> SLAB_SHIFT; slab <= (first + count * 7) >> SLAB_SHIFT; ++slab) free_fold_links(slab);
}

// The line shown after a line is its next line unless a fold closes there;
// changing only `next` leaves the line shown next as it was, as it always did.
TEST(FoldLinks, DisplayNextFollowsNextOutsideFolds) {
    const size_t before = fold_link_count();
    Line* a = new_line(0);
    Line* b = new_line(0);
    Line* c = new_line(0);
    a->link_next(b);
    EXPECT_FALSE(is_fold_header(a));
    EXPECT_EQ(a->display_next(), b);
    a->set_display_next(c);  // b folded under a
    EXPECT_TRUE(is_fold_header(a));
    EXPECT_EQ(a->display_next(), c);
    EXPECT_EQ(a->next(), b);
    a->set_display_next(b);  // unfolded
    EXPECT_FALSE(is_fold_header(a));
    EXPECT_EQ(fold_link_count(), before);
    a->set_next(c);  // only next changes: b is still the line shown after a
    EXPECT_TRUE(is_fold_header(a));
    EXPECT_EQ(a->next(), c);
    EXPECT_EQ(a->display_next(), b);
    a->set_next(b);  // back in step
    EXPECT_FALSE(is_fold_header(a));
    a->set_display_next(nullptr);  // a fold to the end
    EXPECT_EQ(a->display_next(), nullptr);
    EXPECT_EQ(a->display_next_id(), 0u);
    a->link_next(c);
    EXPECT_FALSE(is_fold_header(a));
    EXPECT_EQ(a->display_next(), c);
    b->set_display_next(a);
    EXPECT_EQ(fold_link_count(), before + 1);
    free_line(b);  // a freed header takes its link with it
    EXPECT_EQ(fold_link_count(), before);
    free_line(a);
    free_line(c);
}

}  // namespace
