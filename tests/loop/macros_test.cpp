/*
 * Drives macro recording and playback, along with pushed keys, pending input and the repeat count.
 * Some tests feed keys to the whole main loop until Ctrl+Q; others call the commands and read_key
 * directly. Keys are recorded and played back as read_key runs, with macro_state, macro_keys and
 * macro_length as the shared state.
 */
#include <gtest/gtest.h>

#include "loop_fixture.h"

namespace {

struct MacroTest : LoopFixture {
    void SetUp() override {
        LoopFixture::SetUp();
        open_screen();
        // The base SetUp replaced all handlers with recorders, so the real macro commands can only
        // be put back after it. They therefore leave no entry in ran_commands.
        for (CommandId id : {C_MACRO_RECORD, C_STOP_RECORDING, C_PLAY_MACRO}) keep_handler(id);
        insert_buffer_first(new_buffer("a.txt", 0));
    }
};

constexpr KeyCode CTRL_BRACKET = 0x1A1B, CTRL_ENTER = 0x1C0A, STOP = 0x1B1D;

TEST_F(MacroTest, RecordedKeysPlayBack) {
    feed({CTRL_BRACKET, 'a', 'b', 'c', CTRL_BRACKET, CTRL_ENTER, CTRL_Q});
    main_loop(-1, "");
    std::vector<Ran> expected = {{C_INSERT, 'a'}, {C_INSERT, 'b'}, {C_INSERT, 'c'},
                                 {C_INSERT, 'a'}, {C_INSERT, 'b'}, {C_INSERT, 'c'}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
    ASSERT_EQ(macro_length, 4);  // the stopping key is recorded too
    // The key that starts a recording is not stored, the one that ends it is. On playback it comes
    // last, when the state is MACRO_FINISHED, so it returns to idle and does not start a new
    // recording.
    EXPECT_EQ(macro_keys[3].key, CTRL_BRACKET);
    EXPECT_EQ(macro_state, MACRO_IDLE);
}

TEST_F(MacroTest, StopRecordingKeyAlsoEnds) {
    feed({CTRL_BRACKET, 'x', STOP, CTRL_ENTER, CTRL_ENTER, CTRL_Q});
    main_loop(-1, "");
    // One 'x' comes from typing it during the recording and one from each of the two playbacks.
    std::vector<Ran> expected = {{C_INSERT, 'x'}, {C_INSERT, 'x'}, {C_INSERT, 'x'}, {C_QUIT, CTRL_Q}};
    EXPECT_EQ(ran_commands, expected);
    EXPECT_EQ(macro_length, 2);
}

TEST_F(MacroTest, StateTransitions) {
    const struct {
        MacroState from;
        int length;
        void (*command)(KeyCode);
        MacroState to;
    } cases[] = {
        {MACRO_IDLE, 0, cmd_macro_record, MACRO_RECORDING},
        {MACRO_RECORDING, 3, cmd_macro_record, MACRO_IDLE},
        {MACRO_RECORDING, 3, cmd_stop_recording, MACRO_IDLE},
        {MACRO_PLAYING, 3, cmd_stop_recording, MACRO_IDLE},
        {MACRO_FINISHED, 3, cmd_macro_record, MACRO_IDLE},
        {MACRO_IDLE, 0, cmd_stop_recording, MACRO_IDLE},       // "Not recording a macro"
        {MACRO_RECORDING, 3, cmd_play_macro, MACRO_RECORDING}, // "Already in macro"
        {MACRO_IDLE, 0, cmd_play_macro, MACRO_IDLE},           // "No macro recorded"
        {MACRO_IDLE, 3, cmd_play_macro, MACRO_PLAYING},
    };
    for (const auto& c : cases) {
        // Cases that raise no alert leave their Esc unread, so it is cleared here before the next
        // one.
        reset_key_reader();
        macro_state = c.from;
        macro_length = c.length;
        push_key(KEY_ESC);  // dismisses an alert
        c.command(0);
        EXPECT_EQ(macro_state, c.to) << c.from << " length " << c.length;
    }
    reset_key_reader();
    macro_length = 5;
    // Starting a recording discards the old macro at once.
    cmd_macro_record(0);
    EXPECT_EQ(macro_length, 0);
}

// A full macro goes on recording until one more key arrives. That key ends the recording and is
// still delivered, but not stored, and the full macro stays playable.
TEST_F(MacroTest, FullMacroAndOneKeyTooMany) {
    cmd_macro_record(0);
    for (int i = 0; i < MACRO_SIZE; ++i) {
        push_key('x');
        ASSERT_EQ(read_key().key, 'x');
    }
    EXPECT_EQ(macro_state, MACRO_RECORDING);
    EXPECT_EQ(macro_length, MACRO_SIZE);
    feed({'y', KEY_ESC});  // the Esc dismisses "Macro too long"
    EXPECT_EQ(read_key().key, 'y');
    EXPECT_EQ(macro_state, MACRO_IDLE);
    EXPECT_EQ(macro_length, MACRO_SIZE);
    reset_input();

    cmd_play_macro(0);
    ASSERT_EQ(macro_state, MACRO_PLAYING);
    for (int i = 0; i < MACRO_SIZE; ++i) ASSERT_EQ(read_key().key, 'x');
    // Reading the last key gives MACRO_FINISHED, not idle, and this state still counts as pending
    // input.
    EXPECT_EQ(macro_state, MACRO_FINISHED);
    EXPECT_TRUE(input_pending());
    reset_key_reader();
}

TEST_F(MacroTest, PlaybackKeepsShiftStates) {
    macro_keys[0] = {KEY_RIGHT, 3};
    macro_keys[1] = {'q', 0};
    macro_length = 2;
    cmd_play_macro(0);
    KeyRead first = read_key();
    EXPECT_EQ(first.key, KEY_RIGHT);
    EXPECT_EQ(first.shift, 3);
    EXPECT_EQ(macro_state, MACRO_PLAYING);
    EXPECT_EQ(read_key().key, 'q');
    EXPECT_EQ(macro_state, MACRO_FINISHED);
    // MACRO_FINISHED lasts until the next read, which delivers an ordinary key and returns to
    // idle.
    push_key('z');
    EXPECT_EQ(read_key().key, 'z');
    EXPECT_EQ(macro_state, MACRO_IDLE);
}

TEST_F(MacroTest, PushedKeysComeFirstLastPushedFirst) {
    for (int i = 0; i < PUSHED_KEYS + 1; ++i) push_key(0x100 + i);  // the 33rd is dropped
    // Reading starts at 0x11F and ends at 0x100: on overflow the newest key is lost, not the
    // oldest.
    for (int i = PUSHED_KEYS - 1; i >= 0; --i) ASSERT_EQ(read_key().key, 0x100 + i);
    EXPECT_FALSE(input_pending());
}

TEST_F(MacroTest, PendingInput) {
    EXPECT_FALSE(input_pending());
    const struct {
        void (*set)();
    } cases[] = {
        {[] { push_key('a'); }},
        {[] { busy = true; }},
        {[] { repeat_count = 2; }},
        {[] { macro_state = MACRO_PLAYING; macro_length = 1; }},
        {[] { macro_state = MACRO_FINISHED; }},
    };
    // Each source must count as pending by itself, so both resets run first to keep an earlier
    // case from hiding a failure. Recording, checked last, does not count.
    for (const auto& c : cases) {
        reset_key_reader();
        reset_loop_state();
        c.set();
        EXPECT_TRUE(input_pending());
    }
    reset_key_reader();
    reset_loop_state();
    macro_state = MACRO_RECORDING;
    EXPECT_FALSE(input_pending());
}

TEST_F(MacroTest, StopAutomation) {
    repeat_count = 9;
    macro_state = MACRO_PLAYING;
    stop_automation();
    EXPECT_EQ(repeat_count, 0);
    EXPECT_EQ(macro_state, MACRO_IDLE);
}

TEST_F(MacroTest, OnlyRepeatableCommandsRepeat) {
    keep_handler(C_REPEAT_COMMAND);
    // Set by hand in place of a command run before. C_OPEN cannot be repeated, so the alert comes
    // up and the count stays 0.
    repeat_command = C_OPEN;
    push_key(KEY_ESC);  // dismisses "Can't repeat the last command"
    cmd_repeat_command(0);
    EXPECT_EQ(repeat_count, 0);
}

}  // namespace
