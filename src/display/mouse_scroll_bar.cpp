// The scroll bar under the mouse: paging with auto-repeat, dragging the thumb.
#include <algorithm>

#include "config/config.h"
#include "display/mouse.h"
#include "display/text_window.h"
#include "edit/view.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"

namespace {

// Paging repeats every REPEAT_MS while the button stays down, after a first
// pause of FIRST_REPEATS of them.
constexpr int REPEAT_MS = 62;
constexpr int FIRST_REPEATS = 8;
// Rows are counted in 32nds while the thumb is dragged.
constexpr int DRAG_SCALE = 32;

bool on_last_column() { return mouse_column == screen.width - 1; }

// The window follows the dragged pointer: its top at the visible line the
// pointer's height stands for, the cursor half a screen below.
void follow_pointer(int count) {
    Buffer* buffer = current_buffer();
    long long h = screen.height;
    long long r = std::max(mouse_row, 0);
    long long t = ((r * count + h / 2) / (h - 1)) / DRAG_SCALE;
    Line* top = buffer->first_line;
    int index = 0;
    while (index < t && top->display_next()) {
        top = top->display_next();
        ++index;
    }
    buffer->top_line = top;
    buffer->top_index_cache = index;
    buffer->top_index_line = top;
    Line* cursor = top;
    for (int step = 0; step < screen.height / 2 && cursor->display_next(); ++step) cursor = cursor->display_next();
    buffer->cursor_line = cursor;
    buffer->cursor_index = 0;
    buffer->cursor_column = 0;
    update_view();
    mark_all_rows();
    scroll_bar_dirty = true;
}

}  // namespace

void scroll_bar_interaction() {
    bool switched_on = false;
    if (!ShowBar) {
        ShowBar = 1;
        switched_on = true;
        reset_all_rows();
    }
    bool dragging = false;
    bool first_drag_pass = false;
    int grab = 0;
    int repeats = 0;  // REPEAT_MS steps to hold before paging again; -1 none
    bool waited = false;
    int h = screen.height;

    for (;;) {
        // A pass: draw, hold back a repeating page, take the thumb's place.
        if (!dragging) {
            redraw_screen();
            long start = term_clock();
            waited = false;
            while (mouse_buttons && repeats >= 0) {
                if (term_clock() - start >= repeats * REPEAT_MS) {
                    waited = repeats > 0;
                    repeats = -1;
                    break;
                }
                term_delay(10);
                term_poll_mouse();
            }
        } else if (!first_drag_pass) {
            redraw_screen();
        }
        first_drag_pass = false;
        ScrollBarMetrics bar = scroll_bar_metrics();

        bool leave = false;
        for (;;) {
            term_delay(10);
            if (!dragging) idle_wait();
            term_poll_mouse();
            if (screen.resize != ResizeState::none) {
                if (dragging) {
                    dragging = false;
                    term_set_mouse_scale(1);
                }
                leave = true;
                break;
            }
            if (!dragging && mouse_buttons) {
                int row = mouse_row;
                if (row < bar.thumb_start || row >= bar.thumb_start + bar.thumb_length) {
                    CommandId page = row < bar.thumb_start ? C_UP_SCREEN : C_DOWN_SCREEN;
                    command_table[page].handler(0);
                    // The paging commands keep the metrics cache current, which
                    // alone would not tell the redraw that the thumb moved.
                    scroll_bar_dirty = true;
                    repeats = waited ? 1 : FIRST_REPEATS;
                    break;
                }
                dragging = true;
                first_drag_pass = true;
                grab = row - bar.thumb_start;
                term_set_mouse_scale(DRAG_SCALE);
                long long n = std::max(bar.count, 1);
                long long pointer = ((h - 1) * static_cast<long long>(bar.top_index) * DRAG_SCALE + n / 2) / n;
                term_move_pointer(mouse_column, static_cast<int>(pointer));
            } else if (dragging && !mouse_buttons) {
                dragging = false;
                term_set_mouse_scale(1);
                term_move_pointer(mouse_column, std::min(bar.thumb_start + grab, h - 1));
            }
            if (dragging) break;
            if (!on_last_column() || input_pending(0)) break;
        }
        if (leave) break;
        if (dragging) {
            if (h >= 2) follow_pointer(std::max(bar.count, 1));
            continue;
        }
        if (!on_last_column() || input_pending(0)) break;
    }
    if (switched_on) ShowBar = 0;
    reset_all_rows();
}
