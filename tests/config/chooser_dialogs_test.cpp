/*
 * Drives the search mode and screen height choosers with scripted keys. Each case queues its key
 * presses first and then runs the command, which consumes them; script_used_exactly then confirms
 * that none were left over or short. A command returns the chosen value and stores it in its
 * global setting, or returns -1 and leaves the setting alone on Esc.
 */
#include "config/config.h"
#include "config/screen_height.h"
#include "config/search_mode.h"
#include "dialog_fixture.h"
#include "display/display_state.h"
#include "display/text_window.h"
#include "term/screen.h"

namespace {

class ChooserDialogTest : public ConfigDialogTest {
protected:
    void TearDown() override {
        // Changing the height fills display state such as row_cache, which the last test expects
        // to find null.
        reset_display_state();
        ConfigDialogTest::TearDown();
    }
};

struct ChooserCase {
    int start;
    int moves;  // -1: Esc; otherwise Down presses from the highlighted start
    int result, stored;
};

TEST_F(ChooserDialogTest, SearchModeStartsOnTheCurrentModeAndStoresTheChoice) {
    const ChooserCase cases[] = {
        {2, 0, 2, 2},
        {0, 1, 1, 1},
        {1, -1, -1, 1},
        {2, 5, 2, 2},  // the last item stays highlighted
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.start * 10 + c.moves);
        SearchMode = c.start;
        if (c.moves < 0) {
            esc();
        } else {
            for (int i = 0; i < c.moves; ++i) special(VK_DOWN);
            enter();
        }
        EXPECT_EQ(search_mode_command(), c.result);
        EXPECT_EQ(SearchMode, c.stored);
        EXPECT_TRUE(script_used_exactly());
    }
}

TEST_F(ChooserDialogTest, ScreenHeightStartsOnTheCurrentHeightAndStoresTheChoice) {
    // The list opens on the current height, so three Downs from 25 reach 40.
    const ChooserCase cases[] = {
        {43, 0, 43, 43},
        {25, 3, 40, 40},
        {50, -1, -1, 50},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.start);
        ScreenHeight = c.start;
        if (c.moves < 0) {
            esc();
        } else {
            for (int i = 0; i < c.moves; ++i) special(VK_DOWN);
            enter();
        }
        EXPECT_EQ(screen_height_command(), c.result);
        EXPECT_EQ(ScreenHeight, c.stored);
        EXPECT_TRUE(script_used_exactly());
    }
}

TEST_F(ChooserDialogTest, ScreenHeightChangeSetsTheDisplayUpAgain) {
    ScreenHeight = 25;
    ASSERT_EQ(row_cache, nullptr);
    special(VK_DOWN);
    enter();
    EXPECT_EQ(screen_height_command(), 28);
    // The grid keeps the window's size; the display's row tables cover it.
    EXPECT_EQ(screen.height, 25);
    ASSERT_NE(row_cache, nullptr);
    // The row count follows the grid's 25 rows, not the 28 just stored in ScreenHeight.
    EXPECT_EQ(row_cache_size, 25);
}

}  // namespace
