// Clicks and drags in the text: placing the cursor, selecting, double clicks.
#include <algorithm>

#include "config/banner.h"
#include "config/config.h"
#include "display/mouse.h"
#include "display/text_window.h"
#include "edit/selection.h"
#include "edit/view.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"

namespace {

// Turns left-button presses in the text into cursor moves, selections and the double-click
// command. A press ends the old selection and puts the cursor under the pointer; if the button
// stays down and the pointer leaves the cell, a loop extends the selection, scrolling at the
// edges, until release. Clicks and drags share one mapping from cell to text, which sets the
// current buffer's cursor and may move its top line.
constexpr int LEFT = 1;

// Follows the held left button: the selection runs from the anchor to the
// pointer, and the window scrolls while the pointer is at its top or bottom edge.
void drag_select() {
    Buffer* buffer = current_buffer();
    mark_block();
    int placed_col = -1, placed_row = -1;
    bool first = true;
    while (mouse_buttons & LEFT) {
        int row = mouse_row;
        int below = screen.height - banner_count() - 1;
        bool scrolled = false;
        Line* top = buffer->top_line;
        if (row <= 0 && top->display_prev()) {
            buffer->top_line = top->display_prev();
            scrolled = true;
        } else if (row >= below && top->display_next()) {
            buffer->top_line = top->display_next();
            scrolled = true;
            // The window has already moved by one line; passing on a row at or past below would
            // make place_at_cell scroll it again.
            row = below - 1;
        }
        if (scrolled) {
            mark_all_rows();
            term_delay(10);
        }
        int col = std::max(mouse_column, 0);
        if (first || scrolled || col != placed_col || row != placed_row) {
            place_at_cell(col, row);
            redraw_screen();
            placed_col = col;
            placed_row = row;
            first = false;
        } else {
            // Nothing moved: no need to spin on the same cell.
            term_delay(10);
        }
        term_poll_mouse();
        term_flush_keys();
    }
}

}  // namespace

void place_at_cell(int col, int row) {
    Buffer* buffer = current_buffer();
    int end = screen.height - (banner_count() + 1);
    int target = std::min(row, end);
    Line* line = buffer->top_line;
    int r = first_text_row();
    while (r < target && line->display_next()) {
        line = line->display_next();
        ++r;
    }
    // The line found lies just under the window. With 25 rows and no banner, rows 24 and 30 both
    // give target 24, and moving the top down by one brings that line to row 23.
    if (r == end && buffer->top_line->display_next()) {
        buffer->top_line = buffer->top_line->display_next();
        mark_all_rows();
    }
    buffer->cursor_line = line;
    buffer->cursor_column = std::max(col, 0) + buffer->scroll_column;
    place_by_column();
    // The column is taken back from the index place_by_column chose, so that it agrees with a
    // position in the line and not with the raw cell.
    buffer->cursor_column = display_column(line, buffer->cursor_index);
    update_view();
}

int click_in_text(int col, int row) {
    if (current_buffer()->anchor_line) clear_selection();
    place_at_cell(col, row);
    redraw_screen();
    if (term_wait_click(false)) {
        if (mouse_buttons != LEFT) return -1;
        while (mouse_buttons == LEFT && mouse_column == col && mouse_row == row) {
            term_delay(10);
            term_poll_mouse();
        }
        bool moved = mouse_column != col || mouse_row != row;
        if ((mouse_buttons & LEFT) && moved) drag_select();
        return -1;
    }
    if (term_wait_click(true) && dClickCommand > 0) {
        // The second press must be over before the command runs, or the button would still be down
        // then.
        wait_buttons_up();
        return dClickCommand;
    }
    return -1;
}
