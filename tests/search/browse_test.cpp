/*
 * Runs word browsing from search to navigation. browse collects the places of a word as "name
 * line:column" entries in a browser buffer and goes to the first, while browse_step moves between
 * entries, opens the file named and shows the entry as a message. The Stepping tests load a list
 * of messages with OPEN_ERRORS instead of searching. Results are compared as the list itself, the
 * cursor's place, or the message, with the test directory removed so they do not depend on where
 * it lies.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/message_line.h"
#include "edit/view.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "search/browse.h"
#include "search/browser_file.h"
#include "search_fixture.h"
#include "../support/buffer_fixture.h"

namespace {

class Browse : public SearchTest {
protected:
    // The browser file's lines, names relative to the test directory.
    std::vector<std::string> entries() const {
        std::vector<std::string> lines;
        Buffer* browser = find_browser_file();
        if (!browser) return lines;
        std::string prefix = dir.string() + "/";
        for (Line* line = browser->first_line; line; line = line->next()) {
            std::string text = line_text(line);
            if (text.starts_with(prefix)) text = text.substr(prefix.size());
            lines.push_back(text);
        }
        return lines;
    }
    // Entries count columns from 1 but the cursor index counts from 0, so an entry "foo.c 1:1" is
    // reached at "foo.c 1:0".
    std::string where() const { return relative(current_buffer()->name) + " " + cursor(); }
    // The entry message with the test directory left out of the names.
    std::string shown() const {
        std::string text = message();
        std::string prefix = dir.string() + "/";
        // Searches again from the start after each removal; it ends because every pass shortens
        // the text and the prefix holds at least the slash.
        for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
        return text;
    }
};

TEST_F(Browse, DefinitionsComeFirstAndSourcesBeforeHeaders) {
    write("foo.h", "int foo(int a);\n");
    write("foo.c", "foo(int a)\n{\n    bar(foo);\n}\n");
    write("notes.txt", "foo\n");
    browse("foo");

    EXPECT_EQ(entries(), (std::vector<std::string>{"foo.c 1:1", "foo.h 1:5", "foo.c 3:9"}));
    EXPECT_EQ(where(), "foo.c 1:0");
    EXPECT_EQ(shown(), "[1/3] foo.c 1:1");
    EXPECT_EQ(message_mode, 2);
    EXPECT_EQ(find_browser_file()->flags & (BUF_ERRORS | BUF_UNIX | BUF_UTF8), BUF_ERRORS | BUF_UNIX | BUF_UTF8);
    EXPECT_STREQ(find_browser_file()->name, "browse");
}

TEST_F(Browse, OneEntryPerLineForWholeWordsOnly) {
    write("a.c", "int x;\nint xy;\n  x = x + 1;\n");
    browse("x");
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.c 1:5", "a.c 3:3"}));
}

TEST_F(Browse, KillBinaryAndBrowserBuffersAreNotSearched) {
    write("a.c", "x\n");
    show({"x"}, BUF_BINARY);
    browse("x");
    browse("x");  // the first browse's own buffer holds "x" too
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.c 1:1"}));
    // A second browse must replace the earlier list, not add another buffer flagged BUF_ERRORS.
    int browsers = 0;
    for (int i = 0; i < buffer_count; ++i) browsers += (buffers[i]->flags & BUF_ERRORS) != 0;
    EXPECT_EQ(browsers, 1);
}

// The "not found" text is itself the single entry. It names no location, so there is no file to go
// to and the list stays on screen.
TEST_F(Browse, NothingFoundShowsTheBrowserFileItself) {
    write("a.c", "int x;\n");
    browse("zzz");
    EXPECT_EQ(entries(), (std::vector<std::string>{"\"zzz\" not found"}));
    EXPECT_EQ(current_buffer(), find_browser_file());
    EXPECT_EQ(shown(), "[1/1] \"zzz\" not found");
}

TEST_F(Browse, CommandPromptsWhenNoWordIsUnderTheCursor) {
    write("a.c", "int foo;\n");
    show({"  "});
    // The line holds only blanks, so the command has to ask; the scripted keys type the word and
    // 13 is Enter.
    chars("foo");
    key(13);
    browse_command();
    EXPECT_EQ(entries(), (std::vector<std::string>{"a.c 1:5"}));
    EXPECT_TRUE(script_used_exactly());
}

class Stepping : public Browse {
protected:
    void SetUp() override {
        Browse::SetUp();
        std::string lines;
        for (int i = 1; i <= 10; ++i) lines += "line " + std::to_string(i) + " of a\n";
        write("a.c", lines);
    }
    // The loaded list has two lines more than the messages: "<messages>" on top and the empty line
    // after the last line break. One message thus gives "[1/3]". A failed ASSERT_EQ leaves only
    // this helper, not the test calling it.
    void load_messages(const std::string& text) {
        write("messages.txt", text);
        ASSERT_EQ(load_file("messages.txt", OPEN_ERRORS), 0);
    }
};

TEST_F(Stepping, NextAndPreviousVisitEachPlaceOnceAndRepeatAtTheEnds) {
    load_messages("a.c:3:2: error\na.c:3:5: again\na.c 7\nIn function 'main':\na.c:9: last\n");
    std::vector<std::string> seen;
    auto step = [&](int direction) {
        browse_step(direction, true);
        seen.push_back(where() + " " + shown());
    };
    step(1);
    step(1);
    step(1);
    current_buffer()->cursor_line = current_buffer()->first_line;
    step(1);
    step(-1);
    step(-1);
    step(-1);

    EXPECT_EQ(seen, (std::vector<std::string>{
                        "a.c 3:1 [2/7] a.c:3:2: error",
                        "a.c 7:0 [4/7] a.c 7",
                        "a.c 9:0 [6/7] a.c:9: last",
                        "a.c 9:0 [6/7] a.c:9: last",  // the last entry is visited again
                        "a.c 7:0 [4/7] a.c 7",
                        "a.c 3:4 [3/7] a.c:3:5: again",
                        "errors 1:0 [1/7] <messages>",  // nothing valid above: the browser file itself
                    }));
    EXPECT_EQ(message_mode, 2);
    update_view();
    EXPECT_EQ(message_mode, 0) << "the entry stays shown until the view changes";
}

// Direction 0 shows the current entry without moving on.
TEST_F(Stepping, AFreshErrorListStartsOnItsMessagesLine) {
    load_messages("a.c:3: error\n");
    browse_step(0, false);
    EXPECT_EQ(where(), "errors 1:0");
    EXPECT_EQ(shown(), "[1/3] <messages>");
}

// The second step meets the blank entry 3 and visits entry 2 again, although a valid entry
// follows.
TEST_F(Stepping, ABlankLineEndsTheListForNext) {
    load_messages("a.c 2\n\na.c 5\n");
    browse_step(1, true);
    browse_step(1, true);
    EXPECT_EQ(where(), "a.c 2:0");
    EXPECT_EQ(shown(), "[2/5] a.c 2");
}

TEST_F(Stepping, ColumnsStopAtTheLineEnd) {
    load_messages("a.c:4:99\n");
    browse_step(1, true);
    EXPECT_EQ(where(), "a.c 4:11");
}

// A column counts cells in a UTF-8 file (a tab one, as in 8-bit text) and bytes in an
// 8-bit one; a column inside a wide character is that character.
TEST_F(Stepping, ColumnsCountCellsInUtf8FilesAndBytesInOthers) {
    write("u.txt", "\xE6\x97\xA5\xE6\x9C\xAC foo\nb\xC3\xA4r foo\n\t\xC3\xA9 foo\n");  // 日本 foo, bär foo, tab é foo
    write("l.txt", "b\xE4r foo\n");                                                   // Latin-1: 8-bit
    load_messages("u.txt:1:6\nu.txt:2:5\nu.txt:3:4\nu.txt:1:2\nl.txt:1:5\n");
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        browse_step(1, true);
        seen.push_back(where());
    }
    // In "日本 foo" the two wide characters fill cells 1 to 4 and the blank cell 5, so column 6 is
    // the 'f', at byte 3 + 3 + 1 = 7. Column 2 is the right half of the first character and gives
    // byte 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"u.txt 1:7", "u.txt 2:5", "u.txt 3:4", "u.txt 1:0", "l.txt 1:4"}));
}

// Message line numbers refer to the file as loaded. With a line added on top, its third line is
// the fourth in the buffer, and the step must use that open buffer.
TEST_F(Stepping, MessagesFindTheirLinesAfterEditsAboveThem) {
    ASSERT_EQ(load_file("a.c", 0), 0);
    split_line(current_buffer(), nullptr);  // a new first line
    load_messages("a.c:3: error\n");
    browse_step(1, true);
    EXPECT_EQ(where(), "a.c 4:0");
    EXPECT_EQ(line_text(current_buffer()->cursor_line), "line 3 of a");
}

TEST_F(Stepping, NamesDifferingInCaseAreTwoPlaces) {
    write("A.c", "upper\n");
    load_messages("a.c:1: lower\nA.c:1: upper\n");
    browse_step(1, true);
    browse_step(1, true);
    EXPECT_EQ(where(), "A.c 1:0");
    EXPECT_EQ(shown(), "[3/4] A.c:1: upper");
}

TEST_F(Stepping, WithoutABrowserFileOnlyTheCommandsComplain) {
    show({"text"});
    std::string screen;
    browse_step(0, false);
    EXPECT_TRUE(script_used_exactly()) << "the start-up call says nothing";
    // Queued ahead of the Escape key, so the screen is captured while the complaint is still
    // showing.
    peek([&] { screen = screen_rows(); });
    key(27);
    browse_step(1, true);
    EXPECT_NE(screen.find("No browser file"), std::string::npos) << screen;
}

}  // namespace
