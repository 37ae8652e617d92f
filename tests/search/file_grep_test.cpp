/*
 * Runs file_grep_command from a scripted keyboard. The tests queue the file pattern, the search
 * string and the answers first and call the command last, because it reads that queue as it goes.
 * What the screen or cursor shows in the middle of the command is caught by peeks queued between
 * the keys, so their place in the script decides what they see. The outcome is then read from the
 * message, the open buffers and the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_manager.h"
#include "model/buffer.h"
#include "search/file_grep.h"
#include "search/search_state.h"
#include "term/headless/headless_host.h"
#include "search_fixture.h"
#include "../support/buffer_fixture.h"

namespace {

// Shared by collect and grep_order, since the callback is a plain function and cannot capture a
// local vector.
std::vector<std::string> expanded;
int collect(const char* path, uint32_t) {
    expanded.push_back(path);
    return 0;
}

class FileGrep : public SearchTest {
protected:
    // Leaves one buffer, test.txt, open before the grep, so a later buffer_count of 2 means a
    // single grepped file is still loaded.
    void SetUp() override {
        SearchTest::SetUp();
        show({"start"});
    }
    // The files the pattern names, in the order the grep takes them.
    std::vector<std::string> grep_order(const char* spec) {
        // Without this, a second call in the same test would return the earlier names too.
        expanded.clear();
        expand_wildcards(spec, collect, 0);
        return expanded;
    }
    // Null means the file is not open; content() relies on that to turn to the disk.
    Buffer* open_buffer(const std::string& name) const {
        for (int i = 0; i < buffer_count; ++i)
            if (relative(buffers[i]->name) == name) return buffers[i];
        return nullptr;
    }
    std::string disk(const std::string& name) const {
        // Binary mode keeps the line ends as stored. A file that can't be opened gives an empty
        // string.
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // What the file holds now: its buffer when it is open, else the disk.
    std::string content(const std::string& name) const {
        Buffer* buffer = open_buffer(name);
        if (!buffer) return disk(name);
        std::string all;
        // The separator goes between lines only, so "bar 1\n" stands for two lines, the second one
        // empty.
        for (Line* line = buffer->first_line; line; line = line->next())
            all += line_text(line) + (line->next() ? "\n" : "");
        return all;
    }
    void spec(const std::string& text) {
        chars(text);
        key(13);
    }
};

TEST_F(FileGrep, ReplaceAllGoesThroughEveryFileSavingThoseItLoaded) {
    write("a.txt", "foo 1\n");
    write("b.txt", "x\nfoo 2\n");
    write("c.txt", "nothing\n");
    spec("*.txt");
    chars("foo");
    ctrl('r');
    chars("bar");
    key(13);
    // Given at the first question, this one answer covers the matches in the later files as well.
    ctrl_enter();
    file_grep_command(0);

    EXPECT_EQ(message(), "2 replacements done");
    EXPECT_EQ(content("a.txt"), "bar 1\n");
    EXPECT_EQ(content("b.txt"), "x\nbar 2\n");
    EXPECT_EQ(content("c.txt"), "nothing\n");
    // Only the file the grep ended in stays loaded; the ones it left were saved.
    std::string last = relative(grep_order("*.txt").back().c_str());
    EXPECT_EQ(buffer_count, 2);
    EXPECT_EQ(relative(current_buffer()->name), last);
    for (const char* name : {"a.txt", "b.txt"}) {
        // The last file is still loaded and may be unsaved, so its disk text proves nothing. Which
        // file that is depends on the order of the expansion.
        if (name == last) continue;
        EXPECT_EQ(disk(name), content(name)) << name;
    }
    EXPECT_FALSE(grep_active());
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(FileGrep, FilesOpenBeforeTheGrepStayOpenAndUnsaved) {
    write("a.txt", "foo 1\n");
    write("b.txt", "foo 2\n");
    ASSERT_EQ(open_file("a.txt", 0), 0);
    spec("*.txt");
    chars("foo");
    ctrl('r');
    chars("bar");
    key(13);
    ctrl_enter();
    file_grep_command(0);

    EXPECT_EQ(message(), "2 replacements done");
    Buffer* a = open_buffer("a.txt");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->flags & BUF_MODIFIED);
    EXPECT_EQ(content("a.txt"), "bar 1\n");
    // The disk keeps the old text while the buffer has the new one: the grep saves on leaving only
    // what it loaded itself.
    EXPECT_EQ(disk("a.txt"), "foo 1\n");
}

// In "- foo" the match covers columns 2 to 5, so a forward step ends at 1:5 and a backward one at
// 1:2. The third Right finds nothing more and stays in the last file. The first Up then only
// reaches the start of that file's own match; the second goes back into the file before, which has
// to be loaded again.
TEST_F(FileGrep, SearchRunsOnThroughTheFilesAndStopsInTheLast) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write(name, "- foo\n");
    std::vector<std::string> order = grep_order("*.txt");
    ASSERT_EQ(order.size(), 3u);
    std::vector<std::string> shown;
    std::vector<std::string> where;
    auto note = [&] {
        peek([&] { where.push_back(relative(current_buffer()->name) + " " + cursor()); });
        note_box(shown);
    };
    spec("*.txt");
    chars("foo");
    note();
    right();
    note();
    right();
    note();
    right();
    note();
    up();
    up();
    note();
    key(27);
    file_grep_command(0);

    EXPECT_EQ(where, (std::vector<std::string>{order[0] + " 1:5", order[1] + " 1:5", order[2] + " 1:5",
                                               order[2] + " 1:5", order[1] + " 1:2"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"[" + order[0] + "] Search: foo", "[" + order[1] + "] Search: foo",
                                               "[" + order[2] + "] Search: foo", "\"foo\" not found",
                                               "[" + order[1] + "] Search: foo"}));
    EXPECT_EQ(buffer_count, 2) << "each file the grep left was closed again";
    EXPECT_TRUE(script_used_exactly());
}

// The name is UTF-8 and the searched text is in the file's encoding: in an
// 8-bit file both still show as their characters.
TEST_F(FileGrep, TheEntryNameShowsAsItsCharactersBesideAnEightBitFilesText) {
    write("caf\xC3\xA9.txt", "- \x82t\x82 foo\n");  // "été" in code page 437: not UTF-8
    std::vector<std::string> shown;
    auto note = [&] {
        peek([&] {
            std::string grid = HeadlessHost::grid_text(false);
            size_t at = grid.find("[caf");
            // Cuts the box text at the first double space. If the box is missing, the whole screen
            // is recorded, so the failure shows what was there.
            shown.push_back(at == std::string::npos ? grid : grid.substr(at, grid.find("  ", at) - at));
        });
    };
    spec("caf*.txt");
    key(KEY_UNICODE | 0xE9);  // typed é: the code page 437 byte in this file
    chars("t");
    note();
    // Completes the string after the first note, which is why the question names three characters
    // and the search box two.
    key(KEY_UNICODE | 0xE9);
    ctrl('r');
    key(KEY_UNICODE | 0xE0);  // à
    key(13);
    note();
    key(27);
    file_grep_command(0);

    EXPECT_EQ(shown, (std::vector<std::string>{"[caf\xC3\xA9.txt] Search: \xC3\xA9t",
                                               "[caf\xC3\xA9.txt] Replace \"\xC3\xA9t\xC3\xA9\" with \"\xC3\xA0\" ?"}));
}

TEST_F(FileGrep, AMissingFileIsClosedAgainWithAnAlert) {
    std::string screen;
    spec("missing.txt");
    // Runs while the alert is up; the Esc after it closes the alert, and no search string is asked
    // for.
    peek([&] { screen = screen_rows(); });
    key(27);
    file_grep_command(0);

    EXPECT_NE(screen.find("File not found"), std::string::npos) << screen;
    EXPECT_EQ(list_names(), "test.txt");
    EXPECT_TRUE(script_used_exactly());
}

// Both runs end at the pattern prompt, the first by Esc and the second by an empty answer. A
// prompt for a search string would need keys the script does not hold.
TEST_F(FileGrep, CancelOrAnEmptySpecDoesNothing) {
    key(27);
    file_grep_command(0);
    key(8);  // erases the default answer
    key(13);
    file_grep_command(0);
    EXPECT_EQ(list_names(), "test.txt");
    EXPECT_TRUE(script_used_exactly());
}

}  // namespace
