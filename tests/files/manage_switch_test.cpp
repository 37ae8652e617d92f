/*
 * Checks the two ways of moving between open buffers: choosing from the View Files list, and
 * stepping with Ctrl+N. Both work by reordering the buffer list, whose first entry is current, so
 * most tests compare the order before and after. Keys, and the state of the Ctrl key, come from
 * the script and must be queued before the command runs, because the command reads them itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "display/text_window.h"
#include "files/file_manager.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "manage_fixture.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"

namespace {

class SwitchFiles : public ManageTest {
protected:
    void open(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            write(name, std::string(name) + "\n");
            ASSERT_EQ(open_file(name, 0), 0);
        }
    }
};

TEST_F(SwitchFiles, ViewFilesListsTheBuffersInListOrderAndBringsTheChosenOneToTheFront) {
    open({"a.txt", "b.txt", "c.txt"});
    std::string shown;
    peek([&] { shown = screen_rows(); });
    // The list starts on the current file c.txt, so one step down reaches b.txt, which Enter
    // brings to the front.
    special(VK_DOWN);
    special(VK_ENTER);
    cmd_view_files(0);
    EXPECT_EQ(list_names(), "b.txt c.txt a.txt");

    EXPECT_NE(shown.find("View Files"), std::string::npos) << shown;
    size_t c = shown.find("- awu " + path("c.txt")), b = shown.find("- awu " + path("b.txt")),
           a = shown.find("- awu " + path("a.txt"));
    ASSERT_NE(a, std::string::npos) << shown;
    EXPECT_LT(c, b);
    EXPECT_LT(b, a);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(SwitchFiles, ViewFilesCancelledChangesNothing) {
    open({"a.txt", "b.txt"});
    special(VK_DOWN);
    // The selection had moved to a.txt, but leaving the box with this key must not apply it.
    key(27);
    cmd_view_files(0);
    EXPECT_EQ(list_names(), "b.txt a.txt");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(SwitchFiles, ViewFilesShowsALongNameByItsStartAndEnd) {
    // The name has 106 characters, so its last 50 are 46 times n and ".txt"; the directory part is
    // cut away.
    std::string name = "/" + std::string(40, 'd') + "/" + std::string(60, 'n') + ".txt";
    insert_buffer_first(new_buffer(name.c_str(), BUF_UNIX));
    std::string row;
    peek([&] { row = row_text(4, 11, 57); });
    key(27);
    cmd_view_files(0);
    // The cell is 57 columns: the first six of the description, its last 50, a blank.
    EXPECT_EQ(row, "- --u " + name.substr(name.size() - 50) + " ");
}

// The key that started the command is passed to it, so that it can recognise the same key pressed
// again.
KeyCode ctrl_n() { return translate_key(14, MOD_CTRL); }

TEST_F(SwitchFiles, NextFileWithoutCtrlHeldSwitchesToTheSecondBuffer) {
    open({"a.txt", "b.txt", "c.txt"});
    cmd_next_file(ctrl_n());
    EXPECT_EQ(list_names(), "b.txt c.txt a.txt");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(SwitchFiles, NextFileStepsWhileCtrlIsHeldAndKeepsTheOneShown) {
    open({"a.txt", "b.txt", "c.txt", "d.txt"});
    script.shift = MOD_CTRL;
    std::string after_first;
    peek([&] { after_first = list_names(); });
    key(14, MOD_CTRL);
    // The first capture is taken after one step, and this one releases Ctrl after the second step,
    // which ends the stepping.
    peek([&] { script.shift = 0; });
    cmd_next_file(ctrl_n());
    EXPECT_EQ(after_first, "c.txt d.txt b.txt a.txt");
    // From d c b a the first step shows c and the second shows b. On release the buffer that was
    // current at the start, d, goes to second place, so one more press would return to it.
    EXPECT_EQ(list_names(), "b.txt d.txt c.txt a.txt") << "the one shown last in front, the first one second";
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(SwitchFiles, NextFileLeavesAnotherKeyToTheMainLoop) {
    open({"a.txt", "b.txt", "c.txt"});
    script.shift = MOD_CTRL;
    special(VK_DOWN, 0);
    cmd_next_file(ctrl_n());
    EXPECT_EQ(list_names(), "b.txt c.txt a.txt");
    // Stepping ends at a different key, which must stay in the input for the main loop and not be
    // swallowed.
    ASSERT_TRUE(input_pending());
    EXPECT_EQ(read_key().key, KEY_DOWN);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(SwitchFiles, NextFileLeavesTheIdentificationLineForTheNextRedrawWhenShowPosIsOff) {
    open({"a.txt", "b.txt"});
    ShowPos = 0;
    cmd_next_file(ctrl_n());
    redraw_screen();  // the main loop's redraw after the command
    // The constant 13 is the length of the fixed text before the file name, so the comparison
    // stops where the name ends.
    EXPECT_EQ(row_text(screen.height - 1).substr(0, 13 + path("a.txt").size()), "- VUX 2.24 - " + path("a.txt"));
}

TEST_F(SwitchFiles, NextFileWithOneBufferChangesNothing) {
    open({"a.txt"});
    cmd_next_file(ctrl_n());
    EXPECT_EQ(list_names(), "a.txt");
}

}  // namespace
