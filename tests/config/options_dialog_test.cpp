/*
 * Drives the options dialog and the dialogs it opens with a script of keys queued before
 * options_command runs. Peeks placed between the keys check the drawn text at that point of the
 * script, and the globals are checked after the command returns. Every open prompt, picker or
 * nested dialog needs its own Enter or Esc, and a last Esc must close the options dialog itself.
 */
#include <cstring>

#include "config/config.h"
#include "dialog_fixture.h"
#include "loop/commands.h"

namespace {

// Item indexes in the "Configuration Options" dialog.
enum {
    // The values are positions in the dialog, used both to move the highlight and to find the
    // drawn row, so they must follow the order of its items.
    SCREEN_DISPLAY = 0, TOOLS_MENU_ITEM = 1, RIGHT_MENU = 2, DOUBLE_CLICK = 3, BINARY_FILES = 6,
    WRAP_COLUMN = 10, MAKE_BACKUPS = 12, UNDO_LEVELS = 18, FILE_SEARCH = 19,
};

class OptionsDialogTest : public ConfigDialogTest {
protected:
    // The options box sits at column 7, row 0 on 25 rows; item text starts at column 11, row 2.
    static std::string option_row(int index) { return row_text(2 + index, 11, 40); }
};

// Answers take hexadecimal, so 0x40 gives 64. 0xffffffff does not fit in an int and must clamp to
// the maximum of 256 instead of turning into -1.
TEST_F(OptionsDialogTest, NumberAnswersAreClampedAndCancelKeepsTheValue) {
    struct Case {
        int index;
        int* setting;
        const char* answer;  // nullptr: the prompt is cancelled
        int expected;
    } cases[] = {
        {FILE_SEARCH, &FileSearch, "1000", 256},
        {UNDO_LEVELS, &UndoLevels, "77", 77},
        {WRAP_COLUMN, &WrapColumn, "0x40", 64},
        {UNDO_LEVELS, &UndoLevels, "0xffffffff", 256},
        {WRAP_COLUMN, &WrapColumn, nullptr, 55},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "cancelled");
        *c.setting = 55;
        // item starts with Home, so the position left by the case before does not matter.
        item(c.index);
        enter();
        if (c.answer) {
            chars(c.answer);
            enter();
        } else {
            // This Esc only cancels the prompt; the one below closes the dialog.
            esc();
        }
        esc();
        EXPECT_EQ(options_command(), -1);
        EXPECT_EQ(*c.setting, c.expected);
        EXPECT_TRUE(script_used_exactly());
    }
}

TEST_F(OptionsDialogTest, ToggleFlipsAndShowsItsValue) {
    MakeBackups = 0;
    item(MAKE_BACKUPS);
    peek([] { EXPECT_EQ(option_row(MAKE_BACKUPS).substr(0, 17), "Make backups: NO "); });
    enter();
    peek([] { EXPECT_EQ(option_row(MAKE_BACKUPS).substr(0, 17), "Make backups: YES"); });
    esc();
    options_command();
    // On is stored as -1, not 1, and the second run brings it back to 0.
    EXPECT_EQ(MakeBackups, -1);

    item(MAKE_BACKUPS);
    enter();
    esc();
    options_command();
    EXPECT_EQ(MakeBackups, 0);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OptionsDialogTest, TextAnswerReplacesTheListUnlessCancelled) {
    std::strcpy(BinaryFiles, "exe");
    item(BINARY_FILES);
    enter();
    chars("obj com");
    esc();  // cancelled: nothing changes
    // The highlight is still on the same item, so Enter reopens the prompt. Typing replaces the
    // old text, which is why the result is not "exeobj com".
    enter();
    chars("obj com");
    enter();
    peek([] { EXPECT_EQ(option_row(BINARY_FILES).substr(0, 21), "Binary files: obj com"); });
    esc();
    options_command();
    EXPECT_STREQ(BinaryFiles, "obj com");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OptionsDialogTest, TextLongerThanTheDialogAllowsSurvivesAnUnchangedAnswer) {
    std::string long_list(79, 'c');
    std::strcpy(AutoFoldFiles, long_list.c_str());
    item(4);  // "Auto fold files"
    enter();
    // End moves the cursor without editing, so Enter accepts the text as it stands, and all 79
    // characters must remain.
    special(VK_END);
    enter();
    esc();
    options_command();
    EXPECT_EQ(std::string(AutoFoldFiles), long_list);
}

TEST_F(OptionsDialogTest, ScreenDisplayOptionsToggleTheLayoutSettings) {
    // The two settings start with opposite values, so one pass covers switching on and switching
    // off.
    ShowMenu = 0;
    ShowBar = -1;
    item(SCREEN_DISPLAY);
    enter();
    item(2);  // "Display menu bar"
    enter();
    special(VK_DOWN);  // "Display scroll bar"
    enter();
    peek([] { EXPECT_EQ(row_text(12, 24, 21), "Display menu bar: YES"); });
    esc();
    esc();
    options_command();
    EXPECT_EQ(ShowMenu, -1);
    EXPECT_EQ(ShowBar, 0);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OptionsDialogTest, EditingAToolRenamesItsMenuEntryWhenTheDialogCloses) {
    // The slot is emptied first, so both the text and the menu name must come from the answer. The
    // name is the part before the bar.
    ToolText[2][0] = 0;
    item(TOOLS_MENU_ITEM);
    enter();
    item(2);  // "Tool 3"
    enter();
    chars("Lint|lint %f");
    enter();
    peek([] { EXPECT_EQ(row_text(2 + 2 + 2, 9, 20), "Tool 3: Lint|lint %f"); });
    esc();
    esc();
    options_command();
    EXPECT_STREQ(ToolText[2], "Lint|lint %f");
    EXPECT_STREQ(tool_names[2], "Lint");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OptionsDialogTest, DoubleClickFunctionIsPickedFromTheCommandList) {
    dClickCommand = C_SELECT_WORD;
    // This peek precedes all keys, so it sees the dialog as it first opens.
    peek([] { EXPECT_EQ(option_row(DOUBLE_CLICK).substr(0, 34), "Double click function: Select word"); });
    item(DOUBLE_CLICK);
    enter();
    chars("o");  // "Open", the first command starting with o
    enter();
    peek([] { EXPECT_EQ(option_row(DOUBLE_CLICK).substr(0, 28), "Double click function: Open "); });
    esc();
    options_command();
    EXPECT_EQ(dClickCommand, C_OPEN);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OptionsDialogTest, RightClickEditorShowsEachChoiceAndKeepsThemOnEsc) {
    RightMenu[2] = 0;
    // The editor must draw such a value without failing and leave it unchanged when another slot
    // is edited.
    RightMenu[3] = 999;  // not in the command list: an empty name
    item(RIGHT_MENU);
    enter();
    // The editor: column 15, row 2; item text from column 19, row 4.
    peek([] { EXPECT_EQ(row_text(4 + 3, 19, 13), "Function 4:  "); });
    item(2);
    enter();
    chars("f");  // "File grep"
    enter();
    peek([] { EXPECT_EQ(row_text(4 + 2, 19, 22), "Function 3: File grep "); });
    esc();
    esc();
    options_command();
    EXPECT_EQ(RightMenu[2], C_FILE_GREP);
    EXPECT_EQ(RightMenu[3], 999);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OptionsDialogTest, PickerCancelledLeavesTheSlot) {
    RightMenu[0] = C_CUT;
    item(RIGHT_MENU);
    enter();
    enter();  // "Function 1"
    // Home moves the highlight off the current command, so the test would notice if Esc stored the
    // highlighted item. The three Escs close the picker, the editor and the options dialog in
    // turn.
    special(VK_HOME);
    esc();
    esc();
    esc();
    options_command();
    EXPECT_EQ(RightMenu[0], C_CUT);
    EXPECT_TRUE(script_used_exactly());
}

}  // namespace
