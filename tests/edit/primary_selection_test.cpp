// The primary selection seen from the editor: offered on each change without
// building its text, given as UTF-8 with LF line ends when asked for, kept
// once it ends, and pasted by a middle click as one undo step.
#include <gtest/gtest.h>

#include <string>

#include "../model/edit_fixture.h"
#include "edit/kill_buffer.h"
#include "edit/primary_selection.h"
#include "term/host.h"
#include "term/input.h"
#include "../support/quiet_host.h"

namespace {

class PrimaryHost : public QuietHost {
public:
    int made = 0;
    bool owned = false;
    std::string others;  // another program's primary selection
    int clipboard_puts = 0;
    void selection_made() override {
        ++made;
        owned = true;
    }
    bool primary_owned() override { return owned; }
    bool primary_get_text(std::string& text) override {
        text = others;
        return !text.empty();
    }
    bool clipboard_put_text(const char*, size_t) override { return ++clipboard_puts, true; }
};

class PrimaryTest : public EditTest {
protected:
    PrimaryHost primary_host;
    void SetUp() override {
        EditTest::SetUp();
        reset_primary_selection();
        host = &primary_host;
    }
    void TearDown() override {
        host = nullptr;
        primary_text_source = nullptr;
        reset_primary_selection();
        EditTest::TearDown();
    }
    void select(int anchor_line, int anchor_index, int line, int index) {
        put_cursor(anchor_line, anchor_index);
        mark_block();
        put_cursor(line, index);
        update_selection_span();
    }
    // What the host gets when a program asks for the text.
    std::string asked() {
        std::string text;
        if (!primary_text_source || !primary_text_source(text)) return "<none>";
        return text;
    }
};

TEST_F(PrimaryTest, SelectedTextLeavesAsUtf8WithLfLineEnds) {
    struct Case {
        uint32_t flags;
        int anchor_line, anchor_index, line, index;
        std::string text;
    } cases[] = {
        {0, 1, 2, 3, 1, "f\xC3\xA9\ncaf\xE2\x94\x80\nx"},         // 8-bit: code page 437 glyphs
        {0, 3, 1, 1, 2, "f\xC3\xA9\ncaf\xE2\x94\x80\nx"},         // the cursor before the anchor
        {BUF_UTF8, 2, 0, 2, 4, "caf\xC4"},                         // UTF-8 bytes as they are
        {BUF_BINARY, 1, 2, 3, 1, "f\x82" "caf\xC4" "x"},            // a binary buffer's lines are one run
    };
    for (const Case& c : cases) {
        load({"caf\x82", "caf\xC4", "xyz"}, c.flags);
        select(c.anchor_line, c.anchor_index, c.line, c.index);
        std::string text;
        EXPECT_TRUE(selection_text(b, text, 1000));
        EXPECT_EQ(text, c.text) << c.flags;
        EXPECT_FALSE(selection_text(b, text, 3)) << "above the limit";
    }
}

TEST_F(PrimaryTest, EachChangedSelectionIsOfferedAndItsTextKeptWhenItEnds) {
    load({"one", "two", "three"});
    note_selection();
    put_cursor(1, 1);
    mark_block();  // an anchor at the cursor selects nothing yet, and stays
    note_selection();
    EXPECT_EQ(primary_host.made, 0);
    EXPECT_NE(b->anchor_line, nullptr);
    put_cursor(2, 1);
    update_selection_span();
    note_selection();
    note_selection();  // nothing changed: no new claim
    EXPECT_EQ(primary_host.made, 1);
    EXPECT_EQ(asked(), "ne\nt");
    put_cursor(3, 2);
    update_selection_span();
    note_selection();
    EXPECT_EQ(primary_host.made, 2);
    EXPECT_EQ(asked(), "ne\ntwo\nth");
    // Ended, the selection's text stays vux's primary selection.
    clear_selection();
    note_selection();
    EXPECT_EQ(asked(), "ne\ntwo\nth");
    // Cut: the text is kept before it leaves the buffer.
    select(1, 0, 1, 3);
    note_selection();
    run(C_CUT);
    EXPECT_EQ(line(1), "");
    EXPECT_EQ(asked(), "one");
    // Once another program holds the primary selection nothing is kept.
    select(2, 0, 2, 3);
    note_selection();
    primary_host.owned = false;
    clear_selection();
    EXPECT_EQ(asked(), "<none>");
}

TEST_F(PrimaryTest, AMiddleClickPastesAsOneUndoStepInTheBuffersCodePage) {
    load({"ab", "cd"});
    // vux's own selection.
    select(1, 0, 1, 2);
    note_selection();
    ASSERT_TRUE(fetch_primary_paste());
    clear_selection();
    put_cursor(2, 1);
    b->last_command = -1;  // as the main loop does for a paste
    run(C_INSERT, KEY_PASTE);
    EXPECT_EQ(text(), "ab\ncabd");
    run(C_UNDO);
    EXPECT_EQ(text(), "ab\ncd");
    // Another program's, converted to code page 437 as a clipboard paste is.
    primary_host.owned = false;
    primary_host.others = "\xC3\xA9\n\xE2\x94\x80";  // é, a line end, a box line
    ASSERT_TRUE(fetch_primary_paste());
    b->last_command = -1;
    run(C_INSERT, KEY_PASTE);
    EXPECT_EQ(text(), "ab\nc\x82\n\xC4" "d");
    run(C_UNDO);
    EXPECT_EQ(text(), "ab\ncd");
    primary_host.others = "x\xE2\x82\xAC";  // the euro sign has no code page 437 byte
    ASSERT_TRUE(fetch_primary_paste());
    run(C_INSERT, KEY_PASTE);
    EXPECT_EQ(text(), "ab\ncd");
    EXPECT_STREQ(message_text, "No such character in this file's code page");
    primary_host.others.clear();
    EXPECT_FALSE(fetch_primary_paste());
    // Neither the clipboard nor the kill buffer took part.
    EXPECT_EQ(primary_host.clipboard_puts, 0);
    EXPECT_EQ(find_kill_buffer(), nullptr);
}

}  // namespace
