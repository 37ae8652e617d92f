/*
 * Works out where the selection starts and ends, and marks the screen rows to redraw as it
 * changes. Only the anchor is stored: the other end is the cursor, and the sign of selection_span
 * tells which of them comes first in the text. After a cursor move the span must be recounted,
 * which update_view does while an anchor is set, before selection_range can order the ends.
 */
#include "edit/selection.h"

#include "display/text_window.h"
#include "edit/primary_selection.h"
#include "model/buffer.h"

bool has_selection() {
    Buffer* buffer = current_buffer();
    if (!buffer || !buffer->anchor_line) return false;
    if (buffer->anchor_line != buffer->cursor_line || buffer->anchor_index != buffer->cursor_index) return true;
    clear_selection();
    return false;
}

SelectionRange selection_range(bool trim) { return selection_range_in(current_buffer(), trim); }

SelectionRange selection_range_in(const Buffer* buffer, bool trim) {
    Line* anchor = buffer->anchor_line ? buffer->anchor_line : buffer->cursor_line;
    int anchor_index = buffer->anchor_line ? buffer->anchor_index : buffer->cursor_index;
    SelectionRange range;
    // A positive span puts the anchor above the cursor, a negative one below it. At 0 the indexes
    // decide, so 2 and 7 give the range 2 to 7 whichever of them is the anchor.
    bool anchor_first = buffer->selection_span > 0 ||
                        (buffer->selection_span == 0 && anchor_index <= buffer->cursor_index);
    if (anchor_first) range = {anchor, anchor_index, buffer->cursor_line, buffer->cursor_index};
    else range = {buffer->cursor_line, buffer->cursor_index, anchor, anchor_index};
    if (trim) {
        if (range.start_line != range.end_line && range.start_index >= range.start_line->length &&
            range.start_line->display_next()) {
            range.start_line = range.start_line->display_next();
            range.start_index = 0;
        }
        if (range.end_line != range.start_line && range.end_index <= 0 && range.end_line->display_prev()) {
            range.end_line = range.end_line->display_prev();
            range.end_index = range.end_line->length;
        }
    }
    return range;
}

void selection_range(bool trim, Line*& start_line, int& start_index, Line*& end_line, int& end_index) {
    SelectionRange range = selection_range(trim);
    start_line = range.start_line;
    start_index = range.start_index;
    end_line = range.end_line;
    end_index = range.end_index;
}

void clear_selection() {
    Buffer* buffer = current_buffer();
    if (!buffer || !buffer->anchor_line) return;
    // Must run before the anchor is cleared, since it reads anchor and cursor to build the text it
    // keeps.
    selection_ending();
    buffer->anchor_line = nullptr;
    buffer->anchor_index = 0;
    buffer->selection_span = 0;
    mark_all_rows();
}

void mark_block() {
    Buffer* buffer = current_buffer();
    buffer->anchor_line = buffer->cursor_line;
    buffer->anchor_index = buffer->cursor_index;
    buffer->selection_span = 0;
    mark_cursor_row();
}

// Visible lines from the anchor to the cursor, positive when the cursor is
// below. Both directions are searched in step, so the cost follows the
// distance rather than the size of the file.
static int count_span(const Buffer* buffer) {
    const Line* anchor = buffer->anchor_line;
    const Line* up = buffer->cursor_line;
    const Line* down = up;
    if (up == anchor) return 0;
    for (int steps = 1; up || down; ++steps) {
        if (up && (up = up->display_prev()) == anchor) return steps;
        if (down && (down = down->display_next()) == anchor) return -steps;
    }
    return 0;  // the anchor is hidden in a fold
}

void update_selection_span() {
    Buffer* buffer = current_buffer();
    if (!buffer->anchor_line) return;
    int old_span = buffer->selection_span;
    int span = count_span(buffer);
    buffer->selection_span = span;
    if (span == old_span) return;
    // The cursor went up one visible line, say from span 3 to 2. update_view calls this before
    // adjust_vertical, so cursor_row is still the row the cursor left.
    if (span == old_span - 1) {
        mark_row(cursor_row);
        if (cursor_row > 0) mark_row(cursor_row - 1);
    } else if (span == old_span + 1) {
        mark_row(cursor_row);
        mark_row(cursor_row + 1);
    } else {
        mark_all_rows();
    }
}
