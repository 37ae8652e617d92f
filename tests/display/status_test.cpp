// The bottom row's texts, the buffer description, the window title and the
// "Information" box.
#include <cerrno>
#include <cstring>

#include "../support/buffer_fixture.h"
#include "../support/screen_fixture.h"
#include "config/config.h"
#include "display/display_state.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "term/input.h"

namespace {

using Status = ScreenTest;

std::string describe(const Buffer* buffer, bool with_version, int size = MESSAGE_SIZE) {
    char text[MESSAGE_SIZE];
    describe_buffer(text, buffer, with_version, size);
    return text;
}

TEST(DescribeBuffer, FlagsAndKinds) {
    struct Case {
        uint32_t flags;
        int wrap;
        bool version;
        const char* name;
        const char* text;
    } cases[] = {
        {BUF_AUTOINDENT, 0, false, "/src/main.c", "- a-d /src/main.c"},
        {BUF_MODIFIED | BUF_NEW, 0, false, "notes.txt", "* --d new file - notes.txt"},
        {BUF_READONLY, 0, true, "/src/main.c", "- VUX 2.24 - /src/main.c (read only)"},
        {BUF_UNIX, 72, false, "a", "- -wu a"},
        {BUF_ERRORS, 0, false, "hits", "- --d browser file - hits"},
        {BUF_KILL, 0, false, "kill", "- --d kill buffer - kill"},
        {BUF_NEW | BUF_ERRORS | BUF_KILL, 0, false, "x", "- --d new file - x"},
        {BUF_BINARY | BUF_HEX, 0, false, "x", "- --d x (bin)"},
        {BUF_HEX, 0, false, "x", "- --d x (hex)"},
        {BUF_READONLY | BUF_TRUNCATED | BUF_SPLIT, 0, false, "x",
         "- --d x (read only) (truncated) (long lines were split)"},
    };
    for (const Case& c : cases) {
        Buffer* buffer = new_buffer(c.name, c.flags);
        buffer->wrap_column = c.wrap;
        EXPECT_EQ(describe(buffer, c.version), c.text) << c.name << " " << c.flags;
        free_buffer(buffer);
    }
}

TEST(DescribeBuffer, IsCutToTheGivenSize) {
    Buffer* buffer = new_buffer(std::string(MAX_PATH_LEN, 'n').c_str(), BUF_READONLY);
    EXPECT_EQ(describe(buffer, false, 10), "- --d nnn");
    EXPECT_EQ(describe(buffer, true).size(), size_t(MESSAGE_SIZE - 1));
    free_buffer(buffer);
}

TEST_F(Status, PositionLineOfAUtf8BufferShowsCellColumnAndCodePoint) {
    struct Case {
        int index;
        const char* ending;
    } cases[] = {
        {3, " - line 1 - col 4  - 0xE9 (233)"},     // é
        {6, " - line 1 - col 6  - 0x65E5 (26085)"},  // 日 after é and a blank
        {9, " - line 1 - col 8  - 0x1F600 (128512)"},
        {13, " - line 1 - col 10  - 0x-- (--)"},  // seven characters before: padded as "col 7"
    };
    open_screen(80, 8);
    for (const Case& c : cases) {
        free_all_buffers();
        Buffer* buffer = show({"caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80"}, BUF_UTF8);
        buffer->cursor_index = c.index;
        show_position();
        EXPECT_EQ(message_text, std::string("- --d test.txt") + c.ending) << c.index;
    }
}

TEST_F(Status, PositionLine) {
    struct Case {
        const char* line;
        int index;
        const char* ending;
    } cases[] = {
        {"\tabc", 3, " - line 2 - col 7  - 0x63 (99)"},  // the tab's width counts
        {"\tabc", 4, " - line 2 - col 8  - 0x-- (--)"},  // end of the line
        {"0123456789\xE9", 10, " - line 2 - col 11 - 0xE9 (233)"},
        {"012345678", 8, " - line 2 - col 9  - 0x38 (56)"},
    };
    open_screen(80, 8);
    for (const Case& c : cases) {
        free_all_buffers();
        Buffer* buffer = show({"first", c.line});
        buffer->cursor_line = line_at(buffer, 2);
        buffer->cursor_index = c.index;
        show_position();
        EXPECT_EQ(message_text, std::string("- --d test.txt") + c.ending) << c.line;
        EXPECT_EQ(screen_text(7, 1), message_text);
    }
}

TEST_F(Status, MessagesLeaveTheScrollBarColumnAlone) {
    ShowBar = -1;
    open_screen(20, 8);
    poke(19, 7, "X");
    show_message_text("a message longer than the row", 1);
    EXPECT_EQ(row_text(7), "a message longer thX");
    EXPECT_EQ(attr_at(0, 7), UI);
}

// Texts of the bottom row and the banners: a wide character takes two cells
// where both fit before the end and the grid's edge, else a blank, and a wide
// character overwritten in part loses its other half.
TEST_F(Status, PutTextToCutsAtTheEndAndKeepsWideCharactersWhole) {
    struct Case {
        const char* before;  // the row's text first, from column 0
        const char* text;
        int column, end;
        const char* row;  // a wide character's second cell shows nothing
        int cursor;
    } cases[] = {
        {"", "ab\xE6\x97\xA5", 0, 4, "ab\xE6\x97\xA5      ", 4},
        {"", "abc\xE6\x97\xA5", 0, 4, "abc       ", 4},           // no room for the second half
        {"", "abcdef", 0, 4, "abcd      ", 6},                     // the cursor as after the whole text
        {"", "\xE6\x97\xA5\xE6\x9C\xAC", 9, 12, "          ", 12},  // the grid's edge cuts it
        {"xx\xE6\x97\xA5\xE6\x9C\xAC", "ab", 3, 10, "xx ab     ", 5},  // over halves of two
        {"x\xE6\x97\xA5", "ab", 0, 10, "ab        ", 2},           // over a first half only
    };
    open_screen(10, 8);
    for (const Case& c : cases) {
        term_goto(0, 0);
        term_clear_eol();
        term_goto(0, 0);
        put_text_to(c.before, 10, true);
        term_goto(c.column, 0);
        put_text_to(c.text, c.end, true);
        EXPECT_EQ(row_text(0), c.row) << c.before << " / " << c.text;
        EXPECT_EQ(screen.cursor_col, c.cursor) << c.before << " / " << c.text;
    }
}

TEST_F(Status, TheMessageBoxFramesTheMiddleRow) {
    open_screen(20, 8);
    show({"one", "two", "three", "four", "five", "six", "seven", "eight"});
    redraw_screen();
    open_message_box("Replace");
    EXPECT_EQ(window_end(), 5);
    show_message_text("with?", 0);
    EXPECT_EQ(screen_text(5, 3),
              "\u250c\u2500Replace\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2510\n"
              "\u2502 with?            \u2502\n"
              "\u2514\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
              "\u2500\u2500\u2500\u2518");
    close_message_box();
    EXPECT_EQ(window_end(), 7);
    redraw_screen();
    EXPECT_EQ(screen_text(), "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
}

TEST_F(Status, WindowTitleFollowsTheBaseName) {
    open_screen(20, 8);
    Buffer* buffer = show({"x"});
    std::strcpy(buffer->name, "/home/u/src/Main.c");
    redraw_screen();
    EXPECT_EQ(test_host.title, "VUX - Main.c");
    test_host.title.clear();
    Buffer* other = show({"y"});
    std::strcpy(other->name, "/tmp/Main.c");
    redraw_screen();
    EXPECT_EQ(test_host.title, "");  // the same base name: no new title
    std::strcpy(other->name, "/tmp/main.c");
    redraw_screen();
    EXPECT_EQ(test_host.title, "VUX - main.c");
}

TEST_F(Status, SwitchingBuffersShowsTheIdentificationLineForOneRedraw) {
    open_screen(40, 8);
    Buffer* buffer = show({"one", "two", "three", "four", "five", "six", "seven", "eight"});
    buffer->flags |= BUF_READONLY;
    errno = 0;
    display_buffer_changed();
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "- VUX 2.24 - test.txt (read only)");
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "eight");
}

TEST_F(Status, SwitchingBuffersWithAPendingErrorClearsIt) {
    open_screen(40, 8);
    show({"one", "two", "three", "four", "five", "six", "seven", "eight"});
    errno = ENOENT;
    display_buffer_changed();
    EXPECT_EQ(errno, 0);
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "eight");
}

// The box waits for input: a key queued when the editor first waits closes it.
class InfoBox : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        open_screen(80, 25);
        test_host.on_wait = [](int) {
            if (queued_keys() == 0) term_push_key('q', 0);
        };
    }
    // The box is at x = (80 - 60) / 2 - 1 = 9, y = (25 - 11) / 2 = 7; its texts start at x + 6.
    static std::string box_text(int offset) {
        std::string text;
        for (int col = 15; col < 58; ++col) text += static_cast<char>(char_at(col, 7 + offset));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};

TEST_F(InfoBox, CountsAndPosition) {
    struct Case {
        uint32_t flags;
        const char* name;
        const char* bytes;
    } cases[] = {
        {0, "test.txt", "Bytes: 9"},
        {BUF_UNIX, "test.txt", "Bytes: 7"},
        {BUF_BINARY, "test.txt (bin)", "Bytes: 5"},
    };
    for (const Case& c : cases) {
        free_all_buffers();
        Buffer* buffer = show({"ab", "", "c d"}, c.flags);
        buffer->cursor_line = line_at(buffer, 3);
        buffer->cursor_index = 2;
        info_display();
        EXPECT_EQ(box_text(2), c.name);
        EXPECT_EQ(box_text(3), "Lines: 3");
        EXPECT_EQ(box_text(4), "Words: 3");
        EXPECT_EQ(box_text(5), "Chars: 4");
        EXPECT_EQ(box_text(6), c.bytes) << c.flags;
        EXPECT_EQ(box_text(7), "Position: line 3, column 3");
        EXPECT_EQ(box_text(8), "Character: 0x64 (100)");
        EXPECT_EQ(char_at(9, 7), BOX_TL);
        EXPECT_FALSE(term_key_ready());  // the closing key is not typed
    }
}

// In a UTF-8 buffer a character counts once, the column counts cells as browse
// entries do, and the character is its code point.
TEST_F(InfoBox, Utf8TextCountsCharactersAndShowsTheCodePoint) {
    Buffer* buffer = show({"caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC"}, BUF_UTF8);  // café 日本
    buffer->cursor_index = 9;  // 本
    info_display();
    EXPECT_EQ(box_text(5), "Chars: 6");
    EXPECT_EQ(box_text(6), "Bytes: 12");
    EXPECT_EQ(box_text(7), "Position: line 1, column 8");
    EXPECT_EQ(box_text(8), "Character: 0x672C (26412)");
}

}  // namespace
