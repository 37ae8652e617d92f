// The command picker and the "Key mapping" command.
#include "config/key_mapping.h"

#include <cstdio>

#include "config/config.h"
#include "config/options_dialog.h"
#include "display/text_window.h"
#include "loop/key_reader.h"
#include "loop/keymap.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/frame.h"
#include "ui/menu_bar.h"

namespace {

// Lets the user pick a command from a scrolling list and, in map_keys_command, bind pressed keys
// to the commands picked. One picker dialog is kept for all uses; pick_command refits it to the
// screen and moves it to the current command before each run. The mapping loop alternates between
// waiting for a key and running the picker, and repaints the screen when it ends.
Dialog make_picker() {
    Dialog d;
    d.x = 23;
    d.y = 2;
    d.width = 32;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 1;
    d.item_width = 24;
    d.count = COMMAND_LIST_SIZE;
    d.items = command_list;
    d.flags = DLG_SCROLL | DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog picker = make_picker();

// The next key, or 0 when a mouse press (or the lack of any input) ends the mapping.
KeyCode wait_key_or_press() {
    for (;;) {
        // Waiting input is taken before the mouse is looked at. When no input can arrive any more,
        // 0 is returned, as otherwise this loop would never end.
        if (input_pending()) return read_key().key;
        term_poll_mouse();
        if (mouse_buttons || !input_can_arrive()) return 0;
    }
}

}  // namespace

CommandId pick_command(const char* title, CommandId current) {
    static const KeyCode accept[] = {MARKER_NONE, 0};
    update_command_list();
    picker.title = title;
    picker.height = screen.height - 5;
    picker.rows = screen.height - 9;
    // On a screen of 9 rows or fewer the subtraction gives 0 or less, so one row is kept.
    if (picker.rows < 1) picker.rows = 1;
    picker.current = 0;
    for (int i = 0; i < COMMAND_LIST_SIZE; ++i) {
        if (command_list[i].value == current) {
            picker.current = i;
            break;
        }
    }
    // Puts the current entry near the middle: with 16 rows and entry 30, the list starts at 22.
    // Entries near the top would give a negative start, hence the clamp.
    picker.first = picker.current - picker.rows / 2;
    if (picker.first < 0) picker.first = 0;
    return run_dialog(&picker, accept, CANCEL_KEYS, false);
}

void map_keys_command() {
    int x = (screen.width - 40) / 2 - 1, y = (screen.height - 6) / 2;
    draw_frame("Map Keys", x, y, 40, 6, true);
    term_set_attr(static_cast<Attr>(UICol));
    term_goto(x + 6, y + 2);
    term_puts("Press the key to map");
    term_goto(x + 6, y + 3);
    term_puts("(Esc to finish)");
    term_hide_cursor();
    for (;;) {
        KeyCode key = wait_key_or_press();
        if (key == 0 || key == KEY_ESC) break;
        static char title[48];
        // The second number is the low byte of the key code: key 321 is shown with ascii 65.
        std::snprintf(title, sizeof title, "Map key %d (ascii %d)", static_cast<int>(key), key & 0xFF);
        CommandId chosen = pick_command(title, key_command(key));
        term_hide_cursor();
        // A cancelled picker gives -1 and leaves the key's binding as it was.
        if (chosen >= 0) set_key(key, chosen);
        // A button still down from choosing in the picker would make wait_key_or_press return 0
        // and end the mapping.
        wait_mouse_released();
    }
    term_set_attr(static_cast<Attr>(NormCol));
    term_show_cursor();
    reset_all_rows();
}

void cmd_key_mapping(KeyCode) { map_keys_command(); }

void reset_command_picker() { picker = make_picker(); }
