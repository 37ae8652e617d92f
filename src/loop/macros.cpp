// Keystroke macros and the Repeat command.
#include "display/message_line.h"
#include "display/text_window.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "loop/loop_state.h"
#include "ui/prompts.h"

KeyRead macro_keys[MACRO_SIZE];
int macro_length = 0;
int macro_position = 0;

// The same key starts and stops a recording. Starting discards the previous macro at once.
void cmd_macro_record(KeyCode key) {
    if (macro_state != MACRO_IDLE) {
        cmd_stop_recording(key);
        return;
    }
    macro_state = MACRO_RECORDING;
    macro_length = 0;
    mark_all_rows();
}

// The stop key was itself recorded by read_key before this ran, so it ends the macro on playback
// too. The state is then finished, not idle, so the alert is skipped and playback ends without a
// message.
void cmd_stop_recording(KeyCode) {
    if (macro_state == MACRO_IDLE) {
        alert("Not recording a macro");
        return;
    }
    bool was_recording = macro_state == MACRO_RECORDING;
    macro_state = MACRO_IDLE;
    if (was_recording) show_message_text("Macro recorded", 1);
}

void cmd_play_macro(KeyCode) {
    if (macro_state != MACRO_IDLE) {
        alert("Already in macro");
    } else if (macro_length == 0) {
        alert("No macro recorded");
    } else {
        macro_state = MACRO_PLAYING;
        macro_position = 0;
    }
}

void cmd_repeat_command(KeyCode) {
    if (repeat_command < 0) return;  // before a first command there is nothing to repeat
    // The range check comes first because repeat_command indexes the table.
    if (repeat_command >= COMMAND_COUNT ||
        !(command_table[repeat_command].flags & CMD_REPEATABLE)) {
        alert("Can't repeat the last command");
        return;
    }
    // The main loop counts this down, running the command once for each step.
    int count = prompt_number("Repeat Command", 0);
    // A negative count would never run down to zero.
    repeat_count = prompt_cancelled || count < 0 ? 0 : count;
}
