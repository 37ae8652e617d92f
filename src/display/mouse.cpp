// The mouse handler the main loop hands control to when the mouse changes.
#include "display/mouse.h"

#include "config/config.h"
#include "display/right_click_menu.h"
#include "display/text_window.h"
#include "edit/primary_selection.h"
#include "edit/selection.h"
#include "edit/view.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/menu_bar.h"

namespace {

constexpr int LEFT = 1, RIGHT = 2;
// A drag steps at least this often (the text scrolls while the pointer rests above or below it).
constexpr int DRAG_STEP_MS = 10;

// The popup runs with the cursor at the click; a command that does not work
// there runs where the cursor was, with the window as it was.
int right_click(int col, int row) {
    Buffer* buffer = current_buffer();
    Line* top = buffer->top_line;
    Line* cursor = buffer->cursor_line;
    int index = buffer->cursor_index;
    int column = buffer->cursor_column;
    int scroll = buffer->scroll_column;
    place_at_cell(col, row);
    int command = right_click_popup();
    if (command > 0 && command_at_pointer(command)) return command;
    buffer->top_line = top;
    buffer->cursor_line = cursor;
    buffer->cursor_index = index;
    buffer->cursor_column = column;
    buffer->scroll_column = scroll;
    update_view();
    mark_all_rows();
    return command;
}

// The middle button pastes the primary selection at the click, as X programs
// do: not through the kill buffer or the clipboard. The text is taken before
// the selection it may come from ends.
bool middle_click(int col, int row) {
    bool got = fetch_primary_paste();
    if (current_buffer()->anchor_line) clear_selection();
    place_at_cell(col, row);
    redraw_screen();
    return got;
}

}  // namespace

void wait_buttons_up() {
    while (mouse_buttons) {
        term_delay(10);
        term_poll_mouse();
    }
}

int mouse_in_text() {
    bool acted = false;
    // The main loop has just taken the snapshot, so the first pass looks at it
    // before waiting: a pointer resting on the top row or the last column must
    // act without moving again.
    bool fresh = true;
    // Paced by idle_wait, which sleeps until something happens; while a button
    // is held (a drag, which scrolls while the pointer rests beyond the text)
    // by a wait of at most DRAG_STEP_MS.
    while (!(mouse_buttons ? input_pending(DRAG_STEP_MS) : input_queued())) {
        if (term_shift_state() & MOD_ALT) break;
        if (!fresh) {
            idle_wait();
            if (term_mouse_changed()) term_poll_mouse();
        }
        fresh = false;
        if (screen.resize != ResizeState::none) break;
        if (mouse_wheel) {
            scroll_by_wheel(mouse_wheel);
            mouse_wheel = 0;
            redraw_screen();
            acted = true;
            continue;
        }

        int col = mouse_column, row = mouse_row, buttons = mouse_buttons;
        int width = screen.width;
        if (col < 0 || row < 0 || col >= width || row >= screen.height) continue;
        bool in_text = col < width - 1;

        if (mouse_middle) {
            mouse_middle = false;
            if (row > 0 && in_text && buttons == 0) {
                if (middle_click(col, row)) return MOUSE_PASTE;
                acted = true;
            }
            continue;
        }

        if (buttons == LEFT && row > 0 && in_text) {
            acted = true;
            int command = click_in_text(col, row);
            // A drag's selection is the primary selection from now on, not
            // once the mouse handler is left.
            note_selection();
            if (command >= 0) return command;
            continue;
        }
        if ((buttons & RIGHT) && row > 0 && in_text) {
            int command = right_click(col, row);
            if (command >= 0) return command;
            return acted ? -2 : -1;
        }
        if (in_text || (ShowBar && buttons == 0)) {
            if (row != 0 || (ShowMenu && buttons == 0)) continue;
            int command = run_menu_bar();
            if (command >= 0) return command;
            return acted ? -2 : -1;
        }
        scroll_bar_interaction();
        reset_all_rows();
        redraw_screen();
        wait_buttons_up();
        acted = true;
    }
    return acted ? -2 : -1;
}
