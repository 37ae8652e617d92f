#include "term/headless/headless_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "loop/key_reader.h"
#include "term/input.h"
#include "term/screen.h"

namespace {

// Plays a script without ending the process when it is used up.
struct ScriptHost : HeadlessHost {
    bool done = false;
    ScriptHost(const char* script, std::FILE* dump = nullptr, bool attrs = false)
        : HeadlessHost(parse_key_script(script).tokens, dump, attrs) {}
    void script_done() override { done = true; }
};

struct HeadlessTest : ::testing::Test {
    void SetUp() override {
        reset_screen();
        reset_input();
        reset_key_reader();
    }
    void TearDown() override {
        host = nullptr;
        term_close();
        reset_input();
        reset_screen();
    }
};

TEST_F(HeadlessTest, KeysAreFedOneAtATimeWhenTheEditorWaits) {
    ScriptHost h("\"ab\" Enter");
    host = &h;
    EXPECT_EQ(queued_keys(), 0);
    h.editor_waiting();
    EXPECT_EQ(queued_keys(), 1);
    EXPECT_EQ(term_get_key(), 'a');
    EXPECT_EQ(term_get_key(), 'b');  // the wait inside asks the host again
    EXPECT_EQ(term_get_key(), KEY_ENTER);
    EXPECT_FALSE(h.done);
    h.editor_waiting();
    EXPECT_TRUE(h.done);
}

TEST_F(HeadlessTest, AltLetterHoldsAltUntilTheEditorLookedThenTypesTheLetter) {
    ScriptHost h("alt+f");
    host = &h;
    h.editor_waiting();
    EXPECT_EQ(queued_keys(), 0);
    EXPECT_EQ(term_shift_state(), MOD_ALT);
    h.editor_idle();
    EXPECT_EQ(queued_keys(), 0);  // seen once: the editor may not have opened the menu bar yet
    EXPECT_EQ(term_shift_state(), MOD_ALT);
    h.editor_idle();
    EXPECT_EQ(queued_keys(), 0);  // seen twice, but the mouse handler in the text leaves on alt like that
    term_poll_mouse();            // the menu bar's wait polls the mouse
    h.editor_idle();
    ASSERT_EQ(queued_keys(), 1);
    EXPECT_EQ(term_get_key(), 'f');
    EXPECT_EQ(term_shift_state(), MOD_ALT);  // still held while the letter is handled
    h.editor_waiting();
    EXPECT_EQ(term_shift_state(), 0);
    EXPECT_TRUE(h.done);
}

TEST_F(HeadlessTest, AltAloneIsReleasedWhenTheEditorWaitsAgain) {
    ScriptHost h("alt x");
    host = &h;
    h.editor_waiting();
    EXPECT_EQ(term_shift_state(), MOD_ALT);
    EXPECT_EQ(term_shift_state(), MOD_ALT);
    term_poll_mouse();
    h.editor_waiting();
    EXPECT_EQ(term_shift_state(), 0);
    EXPECT_EQ(term_get_key(), 'x');
    EXPECT_EQ(queued_keys(), 0);
}

TEST_F(HeadlessTest, ShiftIsReportedUntilTheKeyWasRead) {
    ScriptHost h("shift+Right Left");
    host = &h;
    h.editor_waiting();
    EXPECT_EQ(term_shift_state(), MOD_SHIFT);
    EXPECT_EQ(term_get_key(), KEY_RIGHT);
    EXPECT_EQ(term_shift_state(), MOD_SHIFT);
    EXPECT_EQ(term_get_key(), KEY_LEFT);
    EXPECT_EQ(term_shift_state(), 0);
}

TEST_F(HeadlessTest, ClickPressesAtTheCellCentreAndReleasesAfterTheEditorSawIt) {
    ScriptHost h("click:3,4");
    host = &h;
    h.editor_waiting();
    EXPECT_EQ(live_mouse.buttons.load(), 1);
    EXPECT_EQ(live_mouse.x.load(), 3 * 8 + 4);
    EXPECT_EQ(live_mouse.y.load(), 4 * 16 + 8);
    h.editor_waiting();
    EXPECT_EQ(live_mouse.buttons.load(), 1);  // not polled yet
    term_poll_mouse();
    EXPECT_EQ(mouse_column, 3);
    EXPECT_EQ(mouse_row, 4);
    term_poll_mouse();
    EXPECT_EQ(live_mouse.buttons.load(), 0);
    EXPECT_EQ(mouse_buttons, 1);
    term_poll_mouse();
    EXPECT_EQ(mouse_buttons, 0);
    EXPECT_FALSE(h.done);
    h.editor_waiting();
    EXPECT_TRUE(h.done);
}

TEST_F(HeadlessTest, DoubleClickPassesTheClickTimer) {
    ScriptHost h("dclick:5,6");
    host = &h;
    h.editor_waiting();
    term_poll_mouse();
    term_poll_mouse();
    ASSERT_EQ(mouse_buttons, 1);
    EXPECT_FALSE(term_wait_click(false));
    EXPECT_TRUE(term_wait_click(true));
    while (mouse_buttons) term_poll_mouse();
    EXPECT_EQ(mouse_column, 5);
}

TEST_F(HeadlessTest, SingleClickIsNotADoubleClick) {
    ScriptHost h("click:5,6");
    host = &h;
    h.editor_waiting();
    term_poll_mouse();
    term_poll_mouse();
    ASSERT_EQ(mouse_buttons, 1);
    EXPECT_FALSE(term_wait_click(false));
    EXPECT_FALSE(term_wait_click(true));
}

TEST_F(HeadlessTest, DragMovesWithTheButtonHeldThenReleases) {
    ScriptHost h("drag:2,3-10,3");
    host = &h;
    h.editor_waiting();
    std::vector<std::pair<int, int>> held;
    term_poll_mouse();
    while (mouse_buttons) {
        if (held.empty() || held.back().first != mouse_column) held.push_back({mouse_column, mouse_row});
        term_poll_mouse();
    }
    EXPECT_EQ(held, (std::vector<std::pair<int, int>>{{2, 3}, {6, 3}, {10, 3}}));
    EXPECT_EQ(mouse_column, 10);
}

TEST_F(HeadlessTest, DumpWritesTheGridInCodePageGlyphsWithAttributes) {
    term_set_initial_size(8, 8);
    ASSERT_TRUE(term_open(8));
    term_set_attr(0x1E);
    term_goto(0, 0);
    term_puts("a\x82");
    term_putc(0x2592);
    // A wide character once for its two cells, a C1 control as U+FFFD.
    term_goto(0, 1);
    term_put_wide(CELL_CODE_POINT | 0x65E5);
    term_putc(CELL_CODE_POINT | 0xE9);
    term_put_wide(CELL_CODE_POINT | 0x1F600);
    term_putc(CELL_CODE_POINT | 0x85);
    std::FILE* file = std::tmpfile();
    ScriptHost h("dump", file, true);
    host = &h;
    h.editor_waiting();
    EXPECT_TRUE(h.done);
    std::rewind(file);
    std::string text;
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    std::fclose(file);
    std::string blank_row(8, ' ');
    std::string expected = "--\na\xc3\xa9\xe2\x96\x92     \n\xe6\x97\xa5\xc3\xa9\xf0\x9f\x98\x80\xef\xbf\xbd  \n";
    for (int i = 2; i < 8; ++i) expected += blank_row + "\n";
    expected += "1e1e1e0000000000\n1e1e1e1e1e1e0000\n";
    for (int i = 2; i < 8; ++i) expected += "0000000000000000\n";
    EXPECT_EQ(text, expected);
}

TEST_F(HeadlessTest, ClipboardIsKeptInTheHost) {
    ScriptHost h("");
    host = &h;
    std::string text;
    EXPECT_FALSE(clipboard_has_text());
    EXPECT_FALSE(clipboard_get_text(text));
    EXPECT_TRUE(clipboard_put_text("one\0two", 7));
    EXPECT_TRUE(clipboard_has_text());
    ASSERT_TRUE(clipboard_get_text(text));
    EXPECT_EQ(text, std::string("one\0two", 7));
    EXPECT_EQ(h.clipboard, text);
}

// Script keys are due at once, at every wait: a polling loop (a prompt, a
// dialog) gets the next key by its second poll, scripted runs never idle. A
// pause in the script is due when it ends; mouse gestures and a held alt keep
// the usual steps.
TEST_F(HeadlessTest, ScriptKeysAreDueAtOnceAndPausesWhenTheyEnd) {
    ScriptHost h("x wait:60000 y click:1,1 alt+f");
    host = &h;
    EXPECT_EQ(h.feed_due_ms(), 0);
    EXPECT_FALSE(term_key_ready());  // the first empty poll: the loop may still draw
    EXPECT_TRUE(term_key_ready());   // settled: the key is fed
    EXPECT_EQ(term_get_key(), 'x');
    EXPECT_FALSE(term_key_ready(0));
    EXPECT_FALSE(term_key_ready(0));  // the pause began
    int due = h.feed_due_ms();
    EXPECT_GT(due, 50000);
    EXPECT_LE(due, 60000);
}

TEST_F(HeadlessTest, MouseAndAltKeepTheUsualSteps) {
    ScriptHost h("click:1,1");
    host = &h;
    EXPECT_EQ(h.feed_due_ms(), -1);
    h.editor_waiting();
    EXPECT_EQ(h.feed_due_ms(), -1);  // pressed, held for the editor's polls
    ScriptHost a("alt+f");
    host = &a;
    EXPECT_EQ(a.feed_due_ms(), -1);
    a.editor_waiting();
    EXPECT_EQ(a.feed_due_ms(), -1);
}

}  // namespace
