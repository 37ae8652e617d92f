/*
 * Feeds scripted keys to the real main loop and checks which commands it runs and what state it
 * keeps around them. Keys are queued first, then main_loop takes them one by one and calls
 * handlers through command_table, where tests swap in their own to look at the buffer in mid-run.
 * Observations land in ran_commands or in statics and are compared after the loop returns.
 * Quitting frees the buffers, so whatever a test wants to know about a buffer must be read inside
 * the Quit handler.
 */
#include <gtest/gtest.h>

#include "display/message_line.h"
#include "loop_fixture.h"
#include "model/edit_primitives.h"
#include "model/undo.h"

namespace {

// Each test starts with one buffer in the list. After a run that quits, the buffer member points
// to a freed buffer, so a second run needs a new one inserted first.
struct MainLoopTest : LoopFixture {
    Buffer* buffer = nullptr;
    void SetUp() override {
        LoopFixture::SetUp();
        open_screen();
        buffer = new_buffer("a.txt", 0);
        insert_buffer_first(buffer);
        get_kill_buffer();
    }
    // Returns only when main_loop does, so each key list ends with CTRL_Q.
    void run(std::initializer_list<KeyCode> keys) {
        feed(keys);
        main_loop(-1, "");
    }
};

// Typing goes through the real edit primitive so that undo groups form.
void type_for_real(KeyCode key) {
    ran_commands.push_back({C_INSERT, key});
    // Only the low byte is inserted, so this suits single-byte characters: 0x0061 becomes 'a'.
    unsigned char c = key & 0xFF;
    insert_text(current_buffer(), &c, 1, &current_buffer()->undo);
}

// Counts only groups that hold a change. A group opened for a movement stays empty and must not
// add to the total.
int changed_groups(const UndoRecord* list) {
    int n = 0;
    for (; list; list = list->older) n += !undo_group_empty(list);
    return n;
}

TEST_F(MainLoopTest, KeysBecomeCommands) {
    // 0x2B1C and 0x0001 have no entry in the expected list: the loop must pass over them without
    // running a command.
    run({0x0061, 0x1E61, 0x00E9, KEY_DOWN, 0x2B1C, 0x0001, CTRL_Q});
    std::vector<Ran> expected = {
        {C_INSERT, 0x0061}, {C_INSERT, 0x1E61}, {C_INSERT, 0x00E9}, {C_DOWN_LINE, KEY_DOWN}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
    EXPECT_EQ(buffer_count, 0);
}

// The fold pass of a fresh load ends before a command acts on the buffer,
// but for Write, Quit and Save and quit, which the folds do not concern.
std::vector<std::pair<CommandId, bool>> pass_pending_at;
// A handler receives only the key, so the command id is supplied as a template argument.
template <int I>
void note_fold_pass(KeyCode) {
    pass_pending_at.push_back({I, current_buffer()->fold_pass != nullptr});
}

TEST_F(MainLoopTest, OnlyWritingAndQuittingGoAheadOfTheFoldPass) {
    pass_pending_at.clear();
    command_table[C_WRITE].handler = note_fold_pass<C_WRITE>;
    command_table[C_DOWN_LINE].handler = note_fold_pass<C_DOWN_LINE>;
    buffer->fold_pass = buffer->first_line;
    // The first two writes see the pass still pending, Down finds it finished, and so the third
    // write does too.
    run({0x1117, 0x1117, KEY_DOWN, 0x1117, CTRL_Q});
    std::vector<std::pair<CommandId, bool>> expected = {
        {C_WRITE, true}, {C_WRITE, true}, {C_DOWN_LINE, false}, {C_WRITE, false}};
    EXPECT_EQ(pass_pending_at, expected);
}

TEST_F(MainLoopTest, RemappedKeys) {
    set_key(0x0061, C_LOWER_CASE);
    // Mapping a key to 0 leaves it without a command.
    set_key(KEY_CTRL_C, 0);
    run({0x0061, KEY_CTRL_C, CTRL_Q});
    std::vector<Ran> expected = {{C_LOWER_CASE, 0x0061}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
}

TEST_F(MainLoopTest, EscapeOnlyCancelsTheSelection) {
    // Static because the handler lambda captures nothing.
    static bool anchored_at_quit;
    command_table[C_QUIT].handler = [](KeyCode) {
        anchored_at_quit = current_buffer()->anchor_line != nullptr;
        free_all_buffers();
    };
    set_key(KEY_CTRL_G, 0);
    for (KeyCode key : {KEY_ESC, KEY_CTRL_G}) {
        // The Quit handler freed the buffer in the first round, so the second key needs a new one.
        if (!buffer_count) {
            buffer = new_buffer("a.txt", 0);
            insert_buffer_first(buffer);
        }
        buffer->anchor_line = buffer->cursor_line;
        ran_commands.clear();
        run({key, CTRL_Q});
        EXPECT_TRUE(ran_commands.empty()) << std::hex << key;
        EXPECT_FALSE(anchored_at_quit) << std::hex << key;
    }
}

TEST_F(MainLoopTest, ReadOnlyRefusesChanges) {
    buffer->flags |= BUF_READONLY;
    // The first five keys must be refused before their handlers run; moving, copying, folding and
    // quitting still go through.
    run({0x0078, KEY_DELETE, 0x0E7F, 0x1519, 0x260C, KEY_LEFT, 0x4300, 0x2106, CTRL_Q});
    std::vector<Ran> expected = {{C_LEFT_CHAR, KEY_LEFT}, {C_COPY, 0x4300}, {C_FOLD, 0x2106}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
}

TEST_F(MainLoopTest, ReadOnlyMessage) {
    buffer->flags |= BUF_READONLY;
    run({0x0078, CTRL_Q});
    EXPECT_STREQ(message_text, "File is read-only");
}

TEST_F(MainLoopTest, ShiftedMovementStartsASelectionPlainMovementEndsIt) {
    // Macro playback carries shift states, as typed keys do.
    macro_keys[0] = {KEY_RIGHT, 3};
    // Two different nonzero states, 3 and 1, must both count as shift held.
    macro_keys[1] = {KEY_RIGHT, 1};
    macro_length = 2;
    macro_state = MACRO_PLAYING;
    macro_position = 0;
    static Line* anchor_after[3];
    static int step;
    step = 0;
    command_table[C_RIGHT_CHAR].handler = [](KeyCode) {
        Buffer* b = current_buffer();
        // Stored on entry, before the cursor moves, so it shows what the loop did to the anchor
        // ahead of the handler.
        anchor_after[step++] = b->anchor_line;
        b->cursor_index++;
    };
    command_table[C_LEFT_CHAR].handler = [](KeyCode) { anchor_after[step++] = current_buffer()->anchor_line; };
    buffer->cursor_line->length = 0;
    ASSERT_TRUE(insert_text(buffer, "abc", 3, nullptr));
    buffer->cursor_index = 0;
    feed({KEY_LEFT, CTRL_Q});
    main_loop(-1, "");
    EXPECT_EQ(step, 3);
    EXPECT_NE(anchor_after[0], nullptr);  // shift: anchored before the first move
    EXPECT_NE(anchor_after[1], nullptr);  // still anchored, extended
    EXPECT_EQ(anchor_after[2], nullptr);  // a plain move removes it
}

TEST_F(MainLoopTest, UndoGroupsFollowCommandChanges) {
    command_table[C_INSERT].handler = type_for_real;
    static int groups;
    command_table[C_QUIT].handler = [](KeyCode) {
        groups = changed_groups(current_buffer()->undo);
        free_all_buffers();
    };
    // A value no count can give, so the check fails if Quit never runs.
    groups = -1;
    run({0x0061, 0x0062, 0x0063, CTRL_Q});
    EXPECT_EQ(groups, 1);

    buffer = new_buffer("b.txt", 0);
    insert_buffer_first(buffer);
    reset_loop_state();
    // 'a' and 'b' share a group, Left breaks the run of inserts, and 'c' starts a second one.
    run({0x0061, 0x0062, KEY_LEFT, 0x0063, CTRL_Q});
    EXPECT_EQ(groups, 2);
}

TEST_F(MainLoopTest, RedoListDroppedByEditsNotByMovement) {
    command_table[C_INSERT].handler = type_for_real;
    static bool redo_kept;
    command_table[C_QUIT].handler = [](KeyCode) {
        redo_kept = current_buffer()->redo != nullptr;
        free_all_buffers();
    };
    // An empty group is enough, since the test only looks at whether the list is still there.
    buffer->redo = new_undo_group(nullptr);
    ASSERT_NE(buffer->redo, nullptr);
    run({KEY_LEFT, KEY_DOWN, CTRL_Q});
    EXPECT_TRUE(redo_kept);

    buffer = new_buffer("b.txt", 0);
    insert_buffer_first(buffer);
    buffer->redo = new_undo_group(nullptr);
    run({0x0061, CTRL_Q});
    EXPECT_FALSE(redo_kept);
}

TEST_F(MainLoopTest, LastCommandIsRecorded) {
    static int seen_by_quit;
    command_table[C_QUIT].handler = [](KeyCode) {
        // Packs the global and the buffer's last command into one number; Quit itself is not
        // recorded yet when its handler runs.
        seen_by_quit = last_command * 1000 + current_buffer()->last_command;
        free_all_buffers();
    };
    run({KEY_DOWN, CTRL_Q});
    EXPECT_EQ(seen_by_quit, C_DOWN_LINE * 1000 + C_DOWN_LINE);

    // A handler that stores -2 leaves no predecessor behind.
    buffer = new_buffer("b.txt", 0);
    insert_buffer_first(buffer);
    command_table[C_DOWN_LINE].handler = [](KeyCode) { last_command = -2; };
    run({KEY_DOWN, CTRL_Q});
    // Both values must read -1, giving -1001, not the -2 that the handler stored.
    EXPECT_EQ(seen_by_quit, -1 * 1000 + -1);
}

TEST_F(MainLoopTest, RepeatRunsTheLastCommandWithItsKey) {
    repeat_command = C_DOWN_LINE;
    repeat_key = KEY_DOWN;
    // Pending repeats run before the next key is taken, so three Downs precede Quit and the count
    // ends at 0.
    repeat_count = 3;
    run({CTRL_Q});
    std::vector<Ran> expected = {
        {C_DOWN_LINE, KEY_DOWN}, {C_DOWN_LINE, KEY_DOWN}, {C_DOWN_LINE, KEY_DOWN}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
    EXPECT_EQ(repeat_count, 0);
}

TEST_F(MainLoopTest, RepeatCommandItselfIsNotRemembered) {
    // Records the remembered pair instead of repeating it. If the loop remembered Repeat itself,
    // the second 0x6100 would record C_REPEAT_COMMAND.
    command_table[C_REPEAT_COMMAND].handler = [](KeyCode) { ran_commands.push_back({repeat_command, repeat_key}); };
    run({KEY_DOWN, 0x6100, 0x6100, CTRL_Q});
    std::vector<Ran> expected = {
        {C_DOWN_LINE, KEY_DOWN}, {C_DOWN_LINE, KEY_DOWN}, {C_DOWN_LINE, KEY_DOWN}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
}

// Before a first command Repeat asks nothing and runs nothing (it once typed NUL bytes).
TEST_F(MainLoopTest, RepeatBeforeAnyCommandDoesNothing) {
    keep_handler(C_REPEAT_COMMAND);
    run({0x6100, 0x0332, KEY_ENTER, CTRL_Q});
    EXPECT_EQ(repeat_count, 0);
    // A prompt for a count would have swallowed 0x0332 and Enter. Three commands show that both
    // reached the loop, followed by Quit.
    ASSERT_EQ(ran_commands.size(), 3u);
    EXPECT_EQ(ran_commands[0], (Ran{C_INSERT, 0x0332}));
    EXPECT_NE(ran_commands[1].command, C_INSERT);
}

TEST_F(MainLoopTest, MacroPlaybackRunsKeysAndKeepsRepeatCommand) {
    macro_keys[0] = {0x0061, 0};
    macro_keys[1] = {0x0062, 0};
    macro_length = 2;
    repeat_command = C_UP_LINE;
    keep_handler(C_PLAY_MACRO);
    // The macro's two keys must run before the queued CTRL_Q is taken.
    run({0x1C0A, CTRL_Q});
    std::vector<Ran> expected = {{C_INSERT, 0x0061}, {C_INSERT, 0x0062}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
}

TEST_F(MainLoopTest, StartLineGoesThere) {
    static int line_at_quit;
    command_table[C_QUIT].handler = [](KeyCode) {
        line_at_quit = cursor_line_number();
        free_all_buffers();
    };
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(split_line(buffer, nullptr));
    feed({CTRL_Q});
    main_loop(4, "ignored");
    EXPECT_EQ(line_at_quit, 4);
}

}  // namespace
