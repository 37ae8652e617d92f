/*
 * Runs list dialogs against scripted input and a screen held in memory. A test fills in a Dialog,
 * queues keys or mouse events, and calls run_dialog, which takes the events as it waits and
 * returns the chosen item's value, or -1 when cancelled. Steps must be queued before the call, and
 * script_used_exactly then shows that the dialog stopped at the expected event. The drawing tests
 * skip the loop and compare characters and attributes in the screen cells.
 */
#include "ui/dialog.h"

#include "config/config.h"
#include "term/screen.h"
#include "ui/frame.h"
#include "ui_fixture.h"

namespace {

// The values 10 to 14 differ from the indices 0 to 4, so a test can tell a returned value from an
// index. Bravo and Beta share an initial to test which one wins.
MenuItem five[] = {
    {"Alpha", 10}, {"Bravo", 11}, {"Charlie", 12}, {"Beta", 13}, {"Echo", 14},
};

// Builds a box over columns 10 to 23 and rows 5 to 11. Item i is on row 5 + 1 + i, so Alpha is on
// row 6 and Echo on row 10; the mouse tests count on this. The items are shared through the
// pointer, not copied.
Dialog list_dialog(uint8_t flags) {
    Dialog d;
    d.title = "List";
    d.x = 10;
    d.y = 5;
    d.width = 14;
    d.height = 7;
    d.item_x = 2;
    d.item_y = 1;
    d.columns = 1;
    d.rows = 5;
    d.item_width = 8;
    d.count = 5;
    d.items = five;
    d.flags = flags;
    return d;
}

class DialogTest : public UiTest {};

struct NavigationCase {
    const char* name;
    uint8_t flags;
    int start;
    int vk;  // special key
    int expected;
};

// Enter ends each case, so the returned value tells where the highlight stood: 10 + index. Page
// down from Alpha reaches Echo because the page is as long as the list.
TEST_F(DialogTest, NavigationMovesTheHighlightAndClampsOrWraps) {
    const NavigationCase cases[] = {
        {"up at first, no wrap", 0, 0, VK_UP, 10},      {"up at first, wrap", DLG_WRAP, 0, VK_UP, 14},
        {"down at last, wrap", DLG_WRAP, 4, VK_DOWN, 10}, {"down at last, no wrap", 0, 4, VK_DOWN, 14},
        {"down", 0, 1, VK_DOWN, 12},                     {"home", 0, 3, VK_HOME, 10},
        {"end", 0, 1, VK_END, 14},                       {"page down", 0, 0, VK_PGDN, 14},
    };
    for (const NavigationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d = list_dialog(c.flags);
        d.current = c.start;
        // Steps left over from a failed case would otherwise feed the next one.
        script.steps.clear();
        special(c.vk);
        special(VK_ENTER);
        EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), c.expected);
        EXPECT_TRUE(script_used_exactly());
    }
}

TEST_F(DialogTest, InitialsMoveTheHighlightAndTheLowerIndexWins) {
    Dialog d = list_dialog(0);
    chars("cb");  // Charlie, then Bravo (before Beta)
    special(VK_ENTER);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 11);

    // The same Dialog runs again, and its current field sets where the highlight starts.
    d.current = 2;
    chars("zB");  // z starts nothing and leaves the highlight; B again finds Bravo first
    special(VK_ENTER);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 11);

    d.current = 0;
    chars("z");
    special(VK_ENTER);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 10);
    EXPECT_TRUE(script_used_exactly());
}

// The letter alone ends the run, with no Enter. pending_key then holds 7 from the zero-terminated
// accept list although that key was never typed, so a caller sees the choice as if it had been
// made with an accept key.
TEST_F(DialogTest, InitialChoosesAtOnceWithInitialSelects) {
    Dialog d = list_dialog(DLG_INITIAL_SELECTS);
    chars("e");
    const KeyCode accept[] = {7, 0};
    EXPECT_EQ(run_dialog(&d, accept, CANCEL_KEYS, false), 14);
    EXPECT_EQ(d.pending_key, 7);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(DialogTest, ExitKeysCancelAndLeaveTheKeyPending) {
    const struct {
        int code, modifiers;
        KeyCode expected;
    } cases[] = {{27, 0, KEY_ESC}, {7, MOD_CTRL, KEY_CTRL_G}, {3, MOD_CTRL, KEY_CTRL_C}};
    // The result is -1 in each case, so only pending_key tells the caller which key ended the
    // dialog.
    for (const auto& c : cases) {
        Dialog d = list_dialog(0);
        key(c.code, c.modifiers);
        EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), -1);
        EXPECT_EQ(d.pending_key, c.expected);
    }
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(DialogTest, RestoresTheScreenUnderTheBox) {
    // The text covers columns 10 to 19 of the first item row, so the box must overwrite it and put
    // it back.
    term_goto(10, 6);
    term_puts("underneath");
    std::string before = row_text(6);
    Dialog d = list_dialog(0);
    special(VK_ENTER);
    run_dialog(&d, NO_KEYS, CANCEL_KEYS, false);
    EXPECT_EQ(row_text(6), before);
}

int keep_open_count = 0;
// Returns -1 on calls 1 and 2, and 99 on call 3. The counter is global and has to be zeroed before
// a run.
int keep_open_twice(Dialog*, MenuItem*) { return ++keep_open_count < 3 ? -1 : 99; }

// The item's own value is 0, so the 99 can only come from its select function. Three Enters are
// needed: two are answered with -1 and leave the dialog open.
TEST_F(DialogTest, NegativeSelectResultKeepsTheDialogOpen) {
    MenuItem items[] = {{"Again", 0, keep_open_twice}};
    Dialog d = list_dialog(0);
    d.items = items;
    d.count = 1;
    keep_open_count = 0;
    special(VK_ENTER);
    special(VK_ENTER);
    special(VK_ENTER);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 99);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(DialogTest, DrawsFrameItemsHighlightAndLongLabelTail) {
    MenuItem items[] = {{"short", 0}, {"a_very_long_file_name.txt", 1}};
    Dialog d = list_dialog(0);
    d.items = items;
    d.count = 2;
    d.current = 1;
    draw_dialog(&d);
    EXPECT_EQ(row_text(5, 10, 14), "+-List-------+");
    EXPECT_EQ(row_text(6, 10, 14), "|  short     |");
    EXPECT_EQ(row_text(7, 10, 14), "|  ... .txt  |");  // item_width 8: "... " and the last 4
    EXPECT_EQ(row_text(11, 10, 14), "+------------+");
    EXPECT_EQ(attr_at(12, 7), NormCol);  // the current cell
    EXPECT_EQ(attr_at(12, 6), UICol);
    // The shadow lies just outside the box: column 10 + 14 = 24 and row 5 + 7 = 12.
    EXPECT_EQ(attr_at(24, 6), 0x80);  // shadow column
    EXPECT_EQ(attr_at(11, 12), 0x80);  // shadow row
    EXPECT_EQ(screen.attr, NormCol);
}

// UTF-8 item texts (file names) take one cell a character, two for a wide one;
// a long one's tail starts at a character; bytes that are not UTF-8 keep their glyphs.
TEST_F(DialogTest, Utf8ItemsTakeCellsAndTheirTailStartsAtACharacter) {
    MenuItem items[] = {{"n\xC3\xA9\xE9", 0}, {"a\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5.c", 1}};
    Dialog d = list_dialog(DLG_UTF8);
    d.items = items;
    d.count = 2;
    draw_dialog(&d);
    auto cell = [](int column, int row) { return screen.rows[row][column].ch; };
    // Row 6 from column 13: "n", "é" as a code point, byte 0xE9 as its glyph, blanks.
    EXPECT_EQ(cell(13, 6), 'n');
    EXPECT_EQ(cell(14, 6), CELL_CODE_POINT | 0xE9);
    EXPECT_EQ(cell(15, 6), 0xE9u);
    EXPECT_EQ(cell(16, 6), ' ');
    // "a日日日.c" takes 9 cells, more than 8: "... " and the 3 cells that hold whole
    // characters of the last 4 (".c" and one 日, not half of the one before).
    EXPECT_EQ(row_text(7, 13, 4), "... ");
    EXPECT_EQ(cell(17, 7), CELL_CODE_POINT | 0x65E5);
    EXPECT_EQ(cell(18, 7), CELL_WIDE_TAIL);
    // The tail fills only 3 of its 4 cells, so blanks must make up the width or the border at
    // column 23 would shift.
    EXPECT_EQ(row_text(7, 19, 4), ".c  ");
    EXPECT_EQ(row_text(7, 23, 1), "|");
}

// The other shadow test expects 0x80, which would not stand out against a background that is
// already grey.
TEST_F(DialogTest, ShadowIsBlackWhenTheInterfaceColourHasGreyBackground) {
    UICol = 0x8F;
    draw_frame(nullptr, 2, 2, 6, 4, true);
    EXPECT_EQ(attr_at(8, 3), 0x00);
    EXPECT_EQ(row_text(2, 2, 6), "+----+");
}

// With first at 1 and two rows, Bravo and Charlie show on rows 7 and 8, with Alpha hidden above
// and two items below. An item_y of 2 leaves row 6 free for the upper arrows; the lower ones take
// row 9.
TEST_F(DialogTest, ScrollArrowsShowWhatIsOutOfSight) {
    Dialog d = list_dialog(DLG_SCROLL);
    d.rows = 2;
    d.height = 6;
    d.item_y = 2;
    d.first = 1;
    d.current = 1;
    draw_items(&d);
    EXPECT_EQ(row_text(6, 15, 10), "^  ^  ^  ^");
    EXPECT_EQ(row_text(9, 15, 10), "v  v  v  v");
    // Down past the visible rows scrolls by one row.
    special(VK_DOWN);
    special(VK_DOWN);
    special(VK_ENTER);
    // From Bravo the first Down reaches Charlie, still in sight; the second reaches Beta, index 3,
    // and moves first from 1 to 2.
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 13);
    EXPECT_EQ(d.first, 2);
}

// One press without a release has to keep scrolling: first goes from 0 to 5 - 2 = 3, its largest
// value, and the highlight ends on Echo, which Enter then returns.
TEST_F(DialogTest, HoldingTheButtonBelowTheGridScrollsToTheEnd) {
    Dialog d = list_dialog(DLG_SCROLL);
    d.rows = 2;
    d.height = 6;
    d.item_y = 2;
    mouse(14, 10, 1);  // the bottom border, below the grid rows 7 and 8
    mouse(14, 10, 0);
    special(VK_ENTER);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 14);
    EXPECT_EQ(d.first, 3);
}

// Without DLG_CLICK_SELECTS a single click on an item does not end the run; the second press does.
TEST_F(DialogTest, ClickOutsideCancelsAndDoubleClickChooses) {
    Dialog d = list_dialog(DLG_OUTSIDE_CANCELS);
    click(50, 20);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), -1);

    // A press, a release and a second press on "Charlie" (row 8).
    mouse(14, 8, 1);
    mouse(14, 8, 0);
    mouse(14, 8, 1);
    mouse(14, 8, 0);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 12);
}

TEST_F(DialogTest, ClickSelectsAndRightButtonCancels) {
    Dialog d = list_dialog(DLG_CLICK_SELECTS);
    mouse(14, 9, 1);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 13);
    // Queued only after the run has returned, which shows that the press alone made the choice.
    // The next run then has to ignore this stray release.
    mouse(14, 9, 0);
    mouse(14, 7, 2);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), -1);
    mouse(14, 7, 0);
    // With this flag the right button chooses like the left one: row 7 is Bravo, value 11. Without
    // it the same press has just cancelled.
    d.flags |= DLG_RIGHT_BUTTON;
    mouse(14, 7, 2);
    EXPECT_EQ(run_dialog(&d, NO_KEYS, CANCEL_KEYS, false), 11);
}

}  // namespace
