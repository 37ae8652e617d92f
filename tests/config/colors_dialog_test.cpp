#include "config/config.h"
#include "dialog_fixture.h"
#include "term/screen.h"

namespace {

class ColorsDialogTest : public ConfigDialogTest {
protected:
    // Chooses colour c in the list opened from item index of the Colors dialog.
    void choose(int index, int c) {
        special(VK_HOME);
        for (int i = 0; i < index; ++i) special(VK_RIGHT);
        enter();
        item(c);
        enter();
    }
};

TEST_F(ColorsDialogTest, ChosenColourKeepsForegroundAndBackgroundApart) {
    struct Case {
        const char* name;
        int* setting;
        int index;  // even: foreground, odd: background
        int start, color, expected;
    } cases[] = {
        {"foreground", &NormCol, 0, 0x17, 14, 0x1E},
        {"background", &NormCol, 1, 0x17, 4, 0x47},
        {"foreground onto light grey background", &NormCol, 0, 0x71, 7, 0x07},
        {"foreground onto brown background", &NormCol, 0, 0x61, 6, 0x76},
        {"background black under black text", &NormCol, 1, 0x10, 0, 0x01},
        {"background white under white text", &NormCol, 1, 0x1F, 15, 0xF0},
        {"selected text background", &SelCol, 3, 0x70, 2, 0x20},
        {"symbol foreground", &SymbolCol, 16, 0x07, 12, 0x0C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *c.setting = c.start;
        choose(c.index, c.color);
        esc();
        EXPECT_EQ(colors_command(), -1);
        EXPECT_EQ(*c.setting, c.expected);
        EXPECT_TRUE(script_used_exactly());
    }
}

TEST_F(ColorsDialogTest, ListIsTitledByTheItemAndStartsOnTheCurrentColour) {
    NormCol = 0x1E;
    special(VK_RIGHT);  // "Text Background"
    enter();
    // The list: column 23, row 2; its items from row 4, drawn from column 26.
    peek([] {
        EXPECT_EQ(row_text(2, 23, 20), "+-Text Background---");
        EXPECT_EQ(row_text(4 + 1, 26, 6), "* Blue");
        EXPECT_EQ(row_text(4 + 14, 26, 8), "  Yellow");
        EXPECT_EQ(attr_at(28, 4 + 14), 14 * 16);
    });
    esc();  // cancelled: no change
    esc();
    colors_command();
    EXPECT_EQ(NormCol, 0x1E);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(ColorsDialogTest, ItemsShowALiveSample) {
    KeywordCol = 0x4E;
    // The dialog: column 10, row 6; items from row 8, the first column drawn
    // from column 14.
    peek([] {
        EXPECT_EQ(row_text(8 + 4, 14, 19), "  Language Keywords");
        EXPECT_EQ(attr_at(16, 8 + 4), 0x4E);
    });
    esc();
    colors_command();
}

}  // namespace
