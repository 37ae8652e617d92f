/*
 * Keeps the cursor inside the text window by adjusting the buffer's top line and scroll column,
 * and marks rows for redrawing when these change. update_view recounts the selection, then fits
 * the view vertically and horizontally. While a HeldView exists these steps only note that they
 * were asked for, and the destruction of the last one performs them once.
 */
#include "edit/view.h"

#include <algorithm>

#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/selection.h"
#include "model/buffer.h"
#include "term/screen.h"

// Set by adjust_vertical; until that runs it holds the row from before the move, which
// update_selection_span relies on.
int cursor_row = 0;

namespace {

int view_holds = 0;
bool view_moved_while_held = false;

// True while held: the caller skips its work, which the last HeldView does.
bool held() {
    if (view_holds == 0) return false;
    view_moved_while_held = true;
    return true;
}

}  // namespace

HeldView::HeldView() { ++view_holds; }

HeldView::~HeldView() {
    // The count must reach 0 before update_view is called, or held() would skip the work again.
    if (--view_holds > 0 || !view_moved_while_held) return;
    view_moved_while_held = false;
    update_view();
    mark_all_rows();
}

void reset_view_state() { cursor_row = 0; }

void place_by_column() {
    Buffer* buffer = current_buffer();
    buffer->cursor_index = index_for_column(buffer->cursor_line, buffer->cursor_column);
}

void update_view() {
    if (held()) return;
    if (message_mode == 2) {
        message_mode = 0;
        mark_row(screen.height - 1);
    }
    if (current_buffer()->anchor_line) update_selection_span();
    adjust_vertical();
    adjust_horizontal();
}

void adjust_vertical() {
    if (held()) return;
    Buffer* buffer = current_buffer();
    Line* cursor = buffer->cursor_line;
    int first = first_text_row();
    int end = window_end();
    if (end <= first) {
        // No text rows at all: keep the cursor line on top rather than
        // scrolling past it.
        if (buffer->top_line != cursor) {
            buffer->top_line = cursor;
            mark_all_rows();
        }
        cursor_row = first;
        return;
    }
    Line* line = buffer->top_line;
    for (int row = first; row < end && line; ++row, line = line->display_next()) {
        if (line == cursor) {
            cursor_row = row;
            return;
        }
    }
    // After the loop, line is the first one below the window, so a cursor there needs a scroll of
    // just one line.
    if (line == cursor) {
        buffer->top_line = buffer->top_line->display_next();
        cursor_row = end - 1;
    } else if (buffer->top_line->display_prev() == cursor) {
        buffer->top_line = cursor;
        cursor_row = first;
    } else {
        int row = first;
        line = cursor;
        // A distant jump puts the cursor near the middle: with end at 25 it lands on row 12, or
        // higher if fewer lines precede it.
        while (row < end / 2 && line->display_prev()) {
            line = line->display_prev();
            ++row;
        }
        buffer->top_line = line;
        cursor_row = row;
    }
    mark_all_rows();
}

void adjust_horizontal() {
    if (held()) return;
    Buffer* buffer = current_buffer();
    int width = screen.width;
    int step = width / 2 > 0 ? width / 2 : 1;
    int column = display_column(buffer->cursor_line, buffer->cursor_index);
    // Whole steps left until the cursor's column is right of the scroll (or the
    // scroll is 0), then right until it is left of the last text column.
    int scroll = buffer->scroll_column;
    bool moved = false;
    if (scroll > 0 && column <= scroll) {
        // With width 80 the step is 40: at scroll 80, column 50 takes one step to 40, and column
        // 30 takes two, to 0.
        scroll = column <= 0 ? 0 : std::max(scroll - ((scroll - column) / step + 1) * step, 0);
        moved = true;
    }
    int limit = width - 1 - (ShowBar ? 1 : 0);
    if (limit < 1) limit = 1;
    if (column - scroll >= limit) {
        // With width 80 and no bar the limit is 79: from scroll 0, column 79 moves to 40 and
        // column 120 to 80.
        scroll += ((column - scroll - limit) / step + 1) * step;
        moved = true;
    }
    if (moved) {
        buffer->scroll_column = scroll;
        mark_all_rows();
    }
    // A move within one line leaves the span unchanged, so the row with the altered selection is
    // marked here.
    if (buffer->anchor_line) mark_cursor_row();
}
