// The editor's only event loop: input to command, the table's rules, dispatch.
#include "config/config.h"
#include "display/message_line.h"
#include "display/mouse.h"
#include "display/text_window.h"
#include "edit/folding.h"
#include "edit/movement.h"
#include "edit/primary_selection.h"
#include "edit/selection.h"
#include "files/load_pass.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "loop/keymap.h"
#include "loop/loop_state.h"
#include "model/buffer.h"
#include "model/undo.h"
#include "search/browse.h"
#include "search/browser_file.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/menu_bar.h"
#include "ui/prompts.h"

namespace {

struct Choice {
    CommandId command;
    KeyCode key;
    int shift;
};

// Step 6 of a pass: waits for something to do and turns it into a command;
// false when it came to nothing (the pass starts again).
bool choose_command(bool playing, bool& redraw_pending, Choice& choice) {
    if (repeat_count != 0 && !playing) {
        choice = {repeat_command, repeat_key, 0};
        --repeat_count;
        redraw_pending = true;
        return true;
    }
    idle_wait();
    if (input_queued()) {
        redraw_pending = true;
        KeyRead read = read_key();
        int command = read.key == KEY_PASTE ? C_INSERT : lookup_key(read.key);
        // No input is acted on in a buffer half folded, but for writing the
        // file out and quitting, which the folds do not concern: on a large
        // file the rest of the pass would only hold them up.
        // A file still being read is read to the end first, but for quitting.
        if (command != C_QUIT) finish_load_pass();
        if (command != C_WRITE && command != C_QUIT && command != C_SAVE_AND_QUIT) finish_fold_pass();
        term_poll_mouse();
        if (read.key == KEY_PASTE) {
            // Pasted text is inserted as it is, in an undo step of its own.
            if (Buffer* b = current_buffer()) b->last_command = -1;
            choice = {C_INSERT, read.key, 0};
            return true;
        }
        if (command < 0) {
            int character = read.key & 0xFF;
            if (character < 32 && !(read.key & KEY_UNICODE)) {
                Buffer* b = current_buffer();
                if ((character == 27 || character == 7) && b && b->anchor_line) clear_selection();
                return false;
            }
            command = C_INSERT;
        }
        choice = {command, read.key, read.shift};
        return true;
    }
    finish_load_pass();
    finish_fold_pass();
    if (term_shift_state() & MOD_ALT) {
        if (macro_recording()) {
            show_message_text("Can't record menu actions in a macro", 1);
            return false;
        }
        redraw_pending = true;
        int command = run_menu_bar();
        term_poll_mouse();
        if (command < 0) return false;
        choice = {command, 0, 0};
        return true;
    }
    bool changed = term_poll_mouse();
    bool on_menu_row = mouse_row == 0 && mouse_column >= 0 && !ShowMenu;
    bool on_bar_column = mouse_column == screen.width - 1 && mouse_row >= 0 && !ShowBar;
    if (!changed && !on_menu_row && !on_bar_column) return false;
    redraw_pending = true;
    int command = mouse_in_text();
    if (command != -1) {
        last_command = -1;
        if (Buffer* b = current_buffer()) b->last_command = -1;
    }
    if (command == MOUSE_PASTE) {
        choice = {C_INSERT, KEY_PASTE, 0};
        return true;
    }
    if (command < 0) return false;
    choice = {command, 0, 0};
    return true;
}

// Step 7: the table's rules around the handler; false when the loop must end.
bool dispatch(const Choice& choice, bool playing) {
    CommandId command = choice.command;
    if (command < 0 || command >= COMMAND_COUNT) return true;
    const Command& entry = command_table[command];
    Buffer* buffer = current_buffer();
    if ((buffer->flags & BUF_READONLY) && (entry.flags & CMD_CHANGES)) {
        show_message_text("File is read-only", 1);
        return true;
    }
    if (entry.flags & CMD_MOVES) {
        if (choice.shift & MOD_SHIFT) {
            if (!buffer->anchor_line) mark_block();
        } else {
            clear_selection();
        }
    } else if (entry.flags & CMD_CLEARS_SELECTION) {
        clear_selection();
    }
    if (!playing) {
        if (command != C_REPEAT_COMMAND) {
            repeat_command = command;
            repeat_key = choice.key;
        }
        if (command != buffer->last_command || buffer->last_command < 0)
            buffer->undo = new_undo_group(buffer->undo);
    }
    entry.handler(choice.key);
    if (buffer_count == 0) return false;
    buffer = current_buffer();
    if (command != C_UNDO && command != C_REDO) discard_redo_after_edit(buffer);
    if (last_command == -2) command = -1;
    last_command = command;
    buffer->last_command = command;
    return true;
}

}  // namespace

void main_loop(int first_line, const char* search_text) {
    if (buffer_count == 0) return;
    display_buffer_changed();
    if (first_line >= 0 || (search_text && *search_text) || find_browser_file()) {
        finish_load_pass();
        finish_fold_pass();
    }
    if (first_line >= 0)
        goto_line(first_line);
    else if (search_text && *search_text)
        browse(search_text);
    else
        browse_step(0, false);

    bool redraw_pending = true;
    while (buffer_count > 0) {
        // The playback's last key has run: the macro is over here, not at the next
        // read, so the screen is redrawn before waiting (a macro that an alert cut
        // off while recording ends without the stop key that would redraw).
        if (macro_state == MACRO_FINISHED) macro_state = MACRO_IDLE;
        bool playing = macro_playing();
        if ((repeat_count > 0 || playing) && check_abort()) {
            repeat_count = 0;
            macro_state = MACRO_IDLE;
            playing = false;
        }
        // The selection a command or a drag made is offered as the primary selection.
        note_selection();
        if (!input_queued(false) && (redraw_pending || screen.resize != ResizeState::none)) {
            redraw_screen();
            redraw_pending = false;
            if (screen.resize == ResizeState::applied) screen.resize = ResizeState::none;
        }
        while (mouse_buttons) term_poll_mouse();

        Choice choice;
        if (!choose_command(playing, redraw_pending, choice)) continue;
        if (!dispatch(choice, playing)) break;
    }
}
