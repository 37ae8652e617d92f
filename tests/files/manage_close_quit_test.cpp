/*
 * Checks closing single buffers and quitting the editor: when a question is asked, which buffer
 * comes next, and the exit status left behind. Files opened through the helper are stacked with
 * the last one in front, and the kill buffer is kept behind them. Answers are queued before the
 * command runs. The status is global state that builds up over several commands, so a change
 * dropped by one close still counts when a later close ends the editor.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/file_manager.h"
#include "loop/commands.h"
#include "loop/loop_state.h"
#include "manage_fixture.h"
#include "model/buffer.h"

namespace {

class CloseQuit : public ManageTest {
protected:
    // The last name becomes current: opening a.txt, b.txt, c.txt gives the list c.txt b.txt a.txt.
    void open(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            write(name, std::string(name) + "\n");
            ASSERT_EQ(open_file(name, 0), 0);
        }
    }
    // The screen at the first question, which is answered with the key.
    void answer(char key, std::string& shown) {
        peek([&] { shown = screen_rows(); });
        chars(std::string(1, key));
    }
};

TEST_F(CloseQuit, QuitWithoutChangesAsksNothingAndEndsWithStatus0) {
    open({"a.txt", "b.txt"});
    get_kill_buffer();
    EXPECT_TRUE(quit_editor());
    EXPECT_EQ(buffer_count, 0);
    EXPECT_EQ(exit_status, 0);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(CloseQuit, QuitWithChangesAsksOnceAndNoStays) {
    open({"a.txt", "b.txt", "c.txt"});
    // Two buffers are modified, yet one queued key must do for both, as a single question covers
    // the whole list.
    buffers[1]->flags |= BUF_MODIFIED;
    buffers[2]->flags |= BUF_MODIFIED;
    std::string shown;
    answer('n', shown);
    EXPECT_FALSE(quit_editor());
    EXPECT_EQ(buffer_count, 3);
    EXPECT_EQ(exit_status, 0);
    EXPECT_NE(shown.find("Quit"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Abandon Changes?"), std::string::npos) << shown;

    // The refused quit left the buffers and their flags alone, so the same question comes again;
    // this time the status turns to 1.
    answer('y', shown);
    EXPECT_TRUE(quit_editor());
    EXPECT_EQ(buffer_count, 0);
    EXPECT_EQ(exit_status, 1);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(CloseQuit, CloseMakesTheNextBufferCurrent) {
    open({"a.txt", "b.txt", "c.txt"});
    get_kill_buffer();
    cmd_close(0);
    // The list was c.txt b.txt a.txt kill; c.txt has gone and its follower is current.
    EXPECT_EQ(list_names(), "b.txt a.txt kill");
    EXPECT_EQ(exit_status, 0);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(CloseQuit, ClosingAModifiedFileAsksFirst) {
    open({"a.txt", "b.txt"});
    current_buffer()->flags |= BUF_MODIFIED;
    std::string shown;
    answer('n', shown);
    cmd_close(0);
    EXPECT_EQ(list_names(), "b.txt a.txt");
    EXPECT_NE(shown.find("Abandon changes to " + path("b.txt") + "?"), std::string::npos) << shown;

    answer('y', shown);
    cmd_close(0);
    EXPECT_EQ(list_names(), "a.txt");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(CloseQuit, ClosingTheLastOrdinaryFileEndsTheEditorWithStatus0) {
    open({"a.txt"});
    get_kill_buffer();
    cmd_close(0);
    // The unmodified kill buffer does not keep the editor running; it goes together with the last
    // file.
    EXPECT_EQ(buffer_count, 0);
    EXPECT_EQ(exit_status, 0);
    EXPECT_TRUE(script_used_exactly()) << "nothing is modified, so Quit asks nothing";
}

// Status 1 tells a caller (git commit, crontab -e) that changes were let go.
TEST_F(CloseQuit, ChangesAbandonedOnTheWayEndTheEditorWithStatus1) {
    open({"a.txt", "b.txt"});
    current_buffer()->flags |= BUF_MODIFIED;
    std::string shown;
    answer('y', shown);
    cmd_close(0);
    EXPECT_EQ(list_names(), "a.txt");
    // a.txt is unmodified and closes without a question. The status is still 1, because b.txt was
    // given up in the close before.
    cmd_close(0);
    EXPECT_EQ(buffer_count, 0);
    EXPECT_EQ(exit_status, 1);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(CloseQuit, TextLeftInTheKillBufferIsNoAbandonedChange) {
    open({"a.txt"});
    get_kill_buffer()->flags |= BUF_MODIFIED;
    std::string shown;
    // Quit does ask about a modified kill buffer, which uses up this key, but dropping its text
    // leaves the status at 0.
    answer('y', shown);
    EXPECT_TRUE(quit_editor());
    EXPECT_EQ(exit_status, 0);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(CloseQuit, AModifiedKillBufferKeepsTheEditorOpen) {
    open({"a.txt"});
    get_kill_buffer()->flags |= BUF_MODIFIED;
    cmd_close(0);
    // The file is closed, but modified kill text stops the close from going on to quit.
    EXPECT_EQ(list_names(), "kill");
    EXPECT_EQ(exit_status, 0);
}

}  // namespace
