/*
 * Checks the command table and the queries built on it: whether a command can run in the present
 * buffer state, whether it counts at the pointer, and the fixed flags, names and list order.
 * Fixture cases start from one empty buffer and vary what a query looks at, such as line text,
 * cursor, anchor or undo chain; the plain cases need no buffer. Buffers are global, so the fixture
 * frees them before and after each case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "loop/commands.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "model/undo.h"

namespace {

// The text goes straight into the line's storage, so the length has to be set by hand after the
// copy; an empty text skips the copy and still sets length 0. ASSERT_TRUE returns from this helper
// only: a failed resize is reported, but the calling test goes on.
void set_text(Line* line, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    ASSERT_TRUE(resize_line(line, n));
    if (n) std::memcpy(line->text, text, n);
    line->length = static_cast<uint16_t>(n);
}

struct CommandTableTest : ::testing::Test {
    Buffer* buffer = nullptr;
    void SetUp() override {
        free_all_buffers();
        buffer = new_buffer("a.txt", 0);
        ASSERT_TRUE(buffer);
        insert_buffer_first(buffer);
    }
    void TearDown() override { free_all_buffers(); }
    // The index may equal the text length, which puts the cursor behind the last character, as in
    // the "ab cd", 5 case.
    void put_cursor(const char* text, int index) {
        set_text(buffer->cursor_line, text);
        buffer->cursor_index = index;
    }
};

// Id 0 has a table entry but is never available, so the valid range is 1 to COMMAND_COUNT - 1.
TEST_F(CommandTableTest, AvailabilityBounds) {
    EXPECT_FALSE(command_available(0));
    EXPECT_FALSE(command_available(-1));
    EXPECT_FALSE(command_available(COMMAND_COUNT));
    EXPECT_TRUE(command_available(C_CLOSE));
}

TEST_F(CommandTableTest, PasteNeedsTextInTheKillBuffer) {
    EXPECT_FALSE(command_available(C_PASTE));  // no kill buffer
    // Asking for the kill buffer makes one where there was none, so the check without it has to
    // come first.
    Buffer* kill = get_kill_buffer();
    ASSERT_TRUE(kill);
    EXPECT_FALSE(command_available(C_PASTE));  // one empty line
    set_text(kill->first_line, "x");
    EXPECT_TRUE(command_available(C_PASTE));
    set_text(kill->first_line, "");
    Line* second = new_line(0);
    // The second line is hooked in by hand in both directions. No character is added, so only the
    // line count can make paste available.
    kill->first_line->link_next(second);
    second->set_display_prev(kill->first_line);
    EXPECT_TRUE(command_available(C_PASTE));  // two empty lines: a line break
}

// Word and brace depend on the character under the cursor: in "ab cd" index 0 is a letter, 2 the
// space and 5 the end of the line. The last character of "x_#$\\" is a backslash and counts as
// part of a word. The line check ignores the cursor and wants one character that is not blank, so
// index 2 of "ab cd" still passes it.
TEST_F(CommandTableTest, WordBraceAndLineChecks) {
    const struct {
        const char* text;
        int index;
        bool word, brace, line_text;
    } cases[] = {
        {"ab cd", 0, true, false, true},     {"ab cd", 2, false, false, true},
        {"ab cd", 5, false, false, true},    {"x_#$\\", 4, true, false, true},
        {"f(a)", 1, false, true, true},      {"<>", 1, false, true, true},
        {"   ", 1, false, false, false},     {"\t", 0, false, false, false},
        {"", 0, false, false, false},
    };
    for (const auto& c : cases) {
        put_cursor(c.text, c.index);
        EXPECT_EQ(command_available(C_LOWER_CASE), c.word) << c.text << " @" << c.index;
        EXPECT_EQ(command_available(C_SELECT_WORD), c.word) << c.text << " @" << c.index;
        EXPECT_EQ(command_available(C_MATCH_BRACE), c.brace) << c.text << " @" << c.index;
        EXPECT_EQ(command_available(C_REFORMAT), c.line_text) << c.text << " @" << c.index;
        EXPECT_EQ(command_available(C_FOLD), c.line_text) << c.text << " @" << c.index;
    }
}

TEST_F(CommandTableTest, SelectionChecks) {
    put_cursor("hello", 3);
    EXPECT_FALSE(command_available(C_CUT));
    EXPECT_TRUE(command_at_pointer(C_PASTE));
    buffer->anchor_line = buffer->cursor_line;
    // Anchor 1 and cursor 3 on the same line select "el".
    buffer->anchor_index = 1;
    for (CommandId id : {C_CUT, C_COPY, C_CLIPBOARD_CUT, C_CLIPBOARD_COPY}) EXPECT_TRUE(command_available(id)) << id;
    // The pointer answer changes with the selection: paste counted above without one and no longer
    // does.
    EXPECT_FALSE(command_at_pointer(C_PASTE));
    EXPECT_FALSE(command_at_pointer(C_FOLD));
    EXPECT_TRUE(command_at_pointer(C_OPEN));
    // An anchor on the cursor is no selection, and is removed.
    buffer->anchor_index = 3;
    // The query itself drops the empty selection, so asking changes the buffer, and the anchor
    // check has to follow it.
    EXPECT_FALSE(command_available(C_COPY));
    EXPECT_EQ(buffer->anchor_line, nullptr);
}

TEST_F(CommandTableTest, BrowserFileCheck) {
    EXPECT_FALSE(command_available(C_NEXT_BROWSE));
    // The BUF_ERRORS flag makes this a browse buffer; the fixture's own buffer, opened with flags
    // 0, was not enough.
    Buffer* browser = new_buffer("browse", BUF_ERRORS);
    append_buffer(browser);
    EXPECT_TRUE(command_available(C_NEXT_BROWSE));
    EXPECT_TRUE(command_available(C_PREVIOUS_BROWSE));
}

TEST_F(CommandTableTest, UndoAndRedoNeedAChange) {
    EXPECT_FALSE(command_available(C_UNDO));
    // The new group is built on the old chain and must be stored back as its head, because
    // insert_text records through that same pointer.
    buffer->undo = new_undo_group(buffer->undo);
    EXPECT_FALSE(command_available(C_UNDO));  // an empty group
    ASSERT_TRUE(insert_text(buffer, "ab", 2, &buffer->undo));
    EXPECT_TRUE(command_available(C_UNDO));
    EXPECT_FALSE(command_available(C_REDO));
}

// Being available and counting at the pointer are separate: C_CLOSE is available with this same
// buffer, yet does not count here.
TEST_F(CommandTableTest, AtPointer) {
    EXPECT_FALSE(command_at_pointer(0));
    EXPECT_FALSE(command_at_pointer(C_CLOSE));
    EXPECT_TRUE(command_at_pointer(C_INFO_DISPLAY));
    EXPECT_TRUE(command_at_pointer(C_DELETE_WORD));
    EXPECT_TRUE(command_at_pointer(C_CLIPBOARD_PASTE));
}

// Comparing whole sets catches a flag too many as well as one missing, so a command that gains or
// loses CMD_CHANGES needs its id changed here too.
TEST(CommandTable, ChangingCommandsAreTheReadOnlyRefusals) {
    std::set<CommandId> changing;
    for (CommandId id = 0; id < COMMAND_COUNT; ++id)
        if (command_table[id].flags & CMD_CHANGES) changing.insert(id);
    std::set<CommandId> expected = {C_INSERT, C_UNDO,      C_REDO,           C_CUT,       C_PASTE,
                                    C_LOWER_CASE, C_UPPER_CASE, C_BINARY_CHAR, C_TRANSPOSE, C_REFORMAT,
                                    66, 67, 68, 69, 70, 71, C_CLIPBOARD_CUT, C_CLIPBOARD_PASTE};
    EXPECT_EQ(changing, expected);
}

TEST(CommandTable, FlagsOfSampleCommands) {
    const struct {
        CommandId id;
        uint32_t flags;
    } cases[] = {
        {0, 0x03},  {1, 0x10},  {7, 0},     {9, 0x0B},  {13, 0x23}, {14, 0x1B}, {16, 0x11}, {27, 0x08},
        {28, 0x18}, {29, 0x0A}, {31, 0x20}, {35, 0x02}, {36, 0},    {40, 0},    {53, 0},    {63, 0x10},
        {66, 0x13}, {72, 0x06}, {83, 0x06}, {84, 0x01}, {85, 0},    {86, 0x23},
    };
    // The whole flag word is compared, so a stray extra bit fails too: 0x1B is exactly 0x10, 0x08,
    // 0x02 and 0x01.
    for (const auto& c : cases) EXPECT_EQ(command_table[c.id].flags, c.flags) << c.id;
    for (CommandId id = 72; id <= 83; ++id) EXPECT_EQ(command_table[id].flags, 0x06u) << id;
    for (CommandId id = 0; id < COMMAND_COUNT; ++id) EXPECT_TRUE(command_table[id].handler) << id;
}

TEST(CommandTable, NamesAndDescriptions) {
    EXPECT_STREQ(command_name(0), "Nothing");
    EXPECT_STREQ(command_name(C_SEARCH), "Search/replace");
    EXPECT_STREQ(command_name(C_HELP), "HELP!");
    EXPECT_STREQ(command_name(C_CLIPBOARD_PASTE), "Clipboard Paste");
    EXPECT_STREQ(command_name(C_SCREEN_HEIGHT), "");
    EXPECT_STREQ(command_name(C_CLIPBOARD_CUT), "");
    EXPECT_STREQ(command_table[C_EMACS_KILL].description, "Emacs-style 'kill' action");
    EXPECT_STREQ(command_table[C_TOOL_1 + 7].description, "Run external tool");
    // A tool command takes its name from the writable tool_names, so C_TOOL_1 + 2 reads slot 2.
    // The array is global, which is why the slot is emptied again for later tests.
    std::strcpy(tool_names[2], "Make");
    EXPECT_STREQ(command_name(C_TOOL_1 + 2), "Make");
    tool_names[2][0] = 0;
}

TEST(CommandTable, CommandListOrder) {
    std::set<CommandId> listed(command_list_order, command_list_order + COMMAND_LIST_SIZE);
    // A set drops repeats, so a size equal to the list's proves that no command is listed twice.
    // It also loses the order, hence the checks by position below.
    EXPECT_EQ(listed.size(), static_cast<size_t>(COMMAND_LIST_SIZE));
    EXPECT_EQ(listed.count(C_SCREEN_HEIGHT), 0u);
    EXPECT_EQ(listed.count(C_CLIPBOARD_CUT), 0u);
    EXPECT_EQ(command_list_order[13], C_PASTE);
    EXPECT_EQ(command_list_order[14], C_CLIPBOARD_COPY);
    EXPECT_EQ(command_list_order[15], C_CLIPBOARD_PASTE);
    EXPECT_EQ(command_list_order[16], C_LOWER_CASE);
    EXPECT_EQ(command_list_order[COMMAND_LIST_SIZE - 1], C_END_OF_FILE);
}

}  // namespace
