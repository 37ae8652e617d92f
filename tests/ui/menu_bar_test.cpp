/*
 * Runs the menu bar with scripted keys and mouse events and checks the command it returns, or -1
 * when it closes without one. The bar stays up only while Alt is held, the pointer is in use or a
 * pull-down is open, so a test sets script.shift or mouse_now before the run. The pull-downs are
 * global Dialogs whose items point into a shared command list; the last tests check those tables
 * without running the bar.
 */
#include "ui/menu_bar.h"

#include "config/config.h"
#include "display/message_line.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui_fixture.h"

namespace {

class MenuBarTest : public UiTest {
protected:
    // Alt stays held while these keys are read, as when a person keeps it down.
    void alt_chars(const std::string& text) { chars(text, MOD_ALT); }
    int run() {
        // Must be set before the call: with neither Alt nor the pointer, run_menu_bar returns -1
        // without waiting for a key.
        script.shift = MOD_ALT;  // the alt key that opens the bar
        return run_menu_bar();
    }
};

// The letter only opens File. Its first item, Open, is already highlighted, so Enter alone chooses
// it.
TEST_F(MenuBarTest, AltLetterOpensItsPullDownAndEnterChoosesTheCommand) {
    alt_chars("f");
    special(VK_ENTER);
    EXPECT_EQ(run(), C_OPEN);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(MenuBarTest, KeysInsideThePullDowns) {
    // Left and Right wrap around the ends of the bar, from File to Help and back. A letter typed
    // with Alt switches to another pull-down, while the same letter without Alt picks an item of
    // the open one.
    const struct {
        const char* name;
        const char* alt_letters;  // typed with alt held
        const char* letters;      // typed after alt was let go
        int special_key;          // then this special key, 0 for none
        int expected;
    } cases[] = {
        {"Left in File opens Help", "f", "", VK_LEFT, C_HELP},
        {"Right in Help opens File", "h", "", VK_RIGHT, C_OPEN},
        {"alt+S in File opens Search", "fs", "", 0, C_INFO_DISPLAY},
        {"a plain letter chooses at once", "f", "s", 0, C_SAVE_AND_QUIT},
        {"Down moves in the pull-down", "c", "", VK_DOWN, C_TAB_SIZE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pull-downs are global and would carry the highlight of one case into the next.
        reset_menus();
        script.steps.clear();
        script.dry_waits = 0;
        alt_chars(c.alt_letters);
        chars(c.letters);
        if (c.special_key) special(c.special_key);
        // The plain letter has already ended that run, so an Enter would stay unread and fail the
        // check on the script.
        if (c.expected != C_SAVE_AND_QUIT) special(VK_ENTER);
        EXPECT_EQ(run(), c.expected);
        EXPECT_TRUE(script_used_exactly());
    }
}

TEST_F(MenuBarTest, EscInAPullDownClosesTheWholeBar) {
    term_goto(0, 0);
    term_puts("text on the top row");
    std::string before = row_text(0);
    alt_chars("e");
    key(27);
    EXPECT_EQ(run(), -1);
    EXPECT_TRUE(script_used_exactly());
    EXPECT_EQ(row_text(0), before);
    // These cells lie inside the area of the Edit pull-down; blanks show that it was erased along
    // with the bar.
    EXPECT_EQ(row_text(3, 12, 10), std::string(10, ' '));
}

// No step is queued and none is needed: the bar closes without waiting for input.
TEST_F(MenuBarTest, WithoutAltOrPointerTheBarClosesAtOnce) {
    script.shift = 0;
    EXPECT_EQ(run_menu_bar(), -1);
    EXPECT_TRUE(script.steps.empty());
}

TEST_F(MenuBarTest, PullDownShowsCommandNamesAndComments) {
    for (int use_comments : {-1, 0}) {
        SCOPED_TRACE(use_comments);
        reset_menus();
        UseComments = use_comments;
        // An old message would otherwise be mistaken for a comment in the run with UseComments at
        // 0.
        message_text[0] = 0;
        std::string top, first, second, bottom, message;
        int title_attr = 0, first_attr = 0;
        alt_chars("f");
        // The pull-down must be read while open, since Esc erases it. It is 19 wide, the 13
        // characters of "Save and quit" plus 6, and its 8 items fill rows 2 to 9 between borders
        // on rows 1 and 10.
        peek([&] {
            top = row_text(1, 2, 19);
            first = row_text(2, 2, 19);
            second = row_text(3, 2, 19);
            bottom = row_text(10, 2, 19);
            title_attr = attr_at(2, 0);
            first_attr = attr_at(4, 2);
            message = message_text;
        });
        key(27);
        EXPECT_EQ(run(), -1);
        EXPECT_EQ(top, "+-----------------+");
        EXPECT_EQ(first, "|  Open           |");
        EXPECT_EQ(second, "|  Close          |");
        EXPECT_EQ(bottom, "+-----------------+");
        EXPECT_EQ(title_attr, NormCol);  // "File" stays highlighted in the bar
        EXPECT_EQ(first_attr, NormCol);
        EXPECT_EQ(message, use_comments ? "Open a file, or switch to it if it is already open" : "");
    }
}

// With Alt up, only the button pressed on the title keeps the bar open. A release over an item
// acts like Enter on it: row 2 is Open, row 3 Close.
TEST_F(MenuBarTest, ReleaseOverAPullDownItemChoosesIt) {
    // Press on "File", drag down to "Close" (row 3) and let go there.
    mouse_now(4, 0, 1);
    mouse(5, 3, 1);
    mouse(5, 3, 0);
    script.shift = 0;
    EXPECT_EQ(run_menu_bar(), C_CLOSE);
}

TEST_F(MenuBarTest, DraggingOntoAnotherTitleOpensThatPullDown) {
    mouse_now(4, 0, 1);
    mouse(13, 0, 1);   // onto "Edit": File closes, Edit opens
    // Row 3 is the second item of whichever pull-down is open, so Redo also proves that File gave
    // way to Edit.
    mouse(14, 3, 1);   // "Redo"
    mouse(14, 3, 0);
    script.shift = 0;
    EXPECT_EQ(run_menu_bar(), C_REDO);
}

// Letting go on the title chooses nothing. The pull-down stays open with Open highlighted, so one
// Down and Enter give Close.
TEST_F(MenuBarTest, ReleaseOverTheTitleLeavesThePullDownOpenForKeys) {
    mouse_now(4, 0, 1);
    mouse(4, 0, 0);
    special(VK_DOWN);
    special(VK_ENTER);
    script.shift = 0;
    EXPECT_EQ(run_menu_bar(), C_CLOSE);
}

TEST_F(MenuBarTest, ToolsPullDownShowsTheConfiguredToolNames) {
    // Puts the tool names into the shared command list. Only the text changes; the items keep
    // their value and comment. Tool7 is at index 6 because the names count from 1.
    update_command_list();
    const MenuItem* tools = pull_downs[TOOLS_MENU].items;
    EXPECT_STREQ(tools[0].text, "Run command");
    EXPECT_STREQ(tools[2].text, "Make");
    EXPECT_STREQ(tools[6].text, "Tool7");
    EXPECT_EQ(tools[0].value, 37);
    EXPECT_STREQ(tools[0].comment, "Run external tool");
}

// A pull-down is a start pointer and a count, so a command added to the list can shift the ones
// after it. Checking the first and last text catches a window that starts or ends in the wrong
// place.
TEST_F(MenuBarTest, PullDownsAreWindowsOntoTheCommandList) {
    const struct {
        int menu;
        const char* first;
        const char* last;
        int count;
    } cases[] = {
        {FILE_MENU, "Open", "Save and quit", 8},   {EDIT_MENU, "Undo", "Transpose", 11},
        {SEARCH_MENU, "Info display", "Previous (browse)", 10}, {MISC_MENU, "Fold", "Repeat command", 6},
        {CONFIG_MENU, "Search mode", "Save config", 6}, {HELP_MENU, "HELP!", "About VUX", 3},
    };
    for (const auto& c : cases) {
        const Dialog& d = pull_downs[c.menu];
        // Has to stop the test on a mismatch, because the count is used as an index below.
        ASSERT_EQ(d.count, c.count);
        EXPECT_STREQ(d.items[0].text, c.first);
        EXPECT_STREQ(d.items[d.count - 1].text, c.last);
        // The frame and padding take 6 columns, and the two borders take 2 rows.
        EXPECT_EQ(d.width, d.item_width + 6);
        EXPECT_EQ(d.height, d.count + 2);
    }
    EXPECT_STREQ(pull_downs[EDIT_MENU].items[5].text, "Clipboard Copy");
}

}  // namespace
