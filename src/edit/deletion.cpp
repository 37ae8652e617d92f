/*
 * Shifts the indentation of selected lines and carries out the delete commands. Backspace over a
 * selection becomes a block_shift; otherwise it removes a character, a line end or indentation
 * back to a tab stop. Deleting forward over a selection goes through cut_selection instead, so
 * that text lands in the kill buffer. Text is edited at the buffer's cursor, so block_shift saves
 * cursor and anchor first and restores them by display column once the lines have changed.
 */
#include <algorithm>
#include <vector>

#include "display/text_window.h"
#include "edit/cut_paste.h"
#include "edit/selection.h"
#include "edit/typing.h"
#include "edit/view.h"
#include "edit/wordwrap.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"

namespace {

// Selected lines past this many paragraphs are still shifted, just not rewrapped.
constexpr int MAX_PARAGRAPHS = 256;

// Compares addresses without reading `line`, so it can be asked about a line that reformatting has
// removed.
bool in_buffer(const Buffer* buffer, const Line* line) {
    for (const Line* walk = buffer->first_line; walk; walk = walk->next())
        if (walk == line) return true;
    return false;
}

// The last line of the paragraph that holds `line`.
Line* paragraph_end(Line* line) {
    while (Line* next = joins_next(line)) line = next;
    return line;
}

void shift_line(Buffer* buffer, Line* line, int n, bool real_tabs) {
    buffer->cursor_line = line;
    buffer->cursor_index = buffer->cursor_column = 0;
    int length = indent_length(line);
    if (n < 0 && !real_tabs) {
        delete_chars(buffer, std::min(-n, length), &buffer->undo);
    } else if (n < 0) {
        // Measured before the deletion, since the indentation is rebuilt from it: width 12 with n
        // = -4 comes back as 8.
        int width = indent_width(line);
        delete_chars(buffer, length, &buffer->undo);
        insert_indentation(width + n);
    } else if (line->length > 0) {
        // One tab goes in whatever the size of n; empty lines get no indentation.
        if (real_tabs) insert_text(buffer, "\t", 1, &buffer->undo);
        else insert_blanks(n);
    }
}

}  // namespace

void block_shift(int n) {
    Buffer* buffer = current_buffer();
    Line* cursor_line = buffer->cursor_line;
    int cursor_column = display_column(cursor_line, buffer->cursor_index);
    Line* anchor_line = buffer->anchor_line;
    int anchor_column = display_column(anchor_line, buffer->anchor_index);
    SelectionRange range = selection_range(true);
    Line* first = range.start_line;
    Line* last = range.end_line;
    Line* stop = last->display_next();
    bool cursor_on_stop = cursor_line == stop;
    bool wrapping = buffer->wrap_column > 0;
    bool real_tabs = use_real_tabs(buffer);

    std::vector<Line*> paragraphs;
    Line* previous = nullptr;
    // Walks next() rather than display_next(), so lines hidden in folds shift too, including those
    // under the last line. A null stop means the end of the buffer.
    for (Line* line = first; line && line != stop; line = line->next()) {
        if (wrapping && paragraphs.size() < MAX_PARAGRAPHS && !(previous && joins_next(previous) == line))
            paragraphs.push_back(line);
        shift_line(buffer, line, n, real_tabs);
        previous = line;
    }

    if (wrapping && !paragraphs.empty()) {
        for (Line* start : paragraphs) {
            // Reformatting an earlier paragraph may have joined this one into it.
            if (!in_buffer(buffer, start)) continue;
            reveal(start);
            buffer->cursor_line = start;
            buffer->cursor_index = buffer->cursor_column = 0;
            update_view();
            reformat(3);
        }
        // Reformatting may have joined lines away: fall back on surviving ones.
        if (!in_buffer(buffer, first)) first = buffer->cursor_line;
        Line* end = paragraph_end(buffer->cursor_line);
        bool cursor_at_start = cursor_line == first || (first && cursor_line == first->display_prev());
        if (cursor_at_start && in_buffer(buffer, cursor_line)) {
            anchor_line = end;
            anchor_column = display_column(end, end->length);
        } else {
            anchor_line = first;
            anchor_column = 0;
            // A cursor on the line just below the block returns to column 0 below the rewrapped
            // text, so the selection still ends on a line boundary.
            if (cursor_on_stop && end->display_next()) {
                cursor_line = end->display_next();
                cursor_column = 0;
            } else {
                cursor_line = end;
                cursor_column = display_column(end, end->length);
            }
        }
        // Columns measured after rewrapping already include the shift; zero keeps `shifted` from
        // applying it twice.
        n = 0;
    }

    // Column 0 stays put, so a selection from the line start keeps the whole line. With n = -4,
    // column 6 becomes 2 and column 3 becomes 0.
    auto shifted = [&](const Line* line, int column) {
        if (column > 0 && (line == first || line == last)) column = std::max(0, column + n);
        return column;
    };
    buffer->cursor_line = cursor_line;
    buffer->cursor_column = shifted(cursor_line, cursor_column);
    buffer->cursor_index = index_for_column(cursor_line, buffer->cursor_column);
    buffer->anchor_line = anchor_line;
    buffer->anchor_index = index_for_column(anchor_line, shifted(anchor_line, anchor_column));
    update_view();
    mark_all_rows();
}

void cmd_delete_previous(KeyCode) {
    Buffer* buffer = current_buffer();
    int tab = tab_size();
    if (has_selection()) {
        // The cursor line alone sets the distance for the block: with tabs of 4, an indent of 6
        // shifts by 2, one of 8 by 4.
        int r = indent_width(buffer->cursor_line) % tab;
        block_shift(-(r ? r : tab));
        return;
    }
    Line* line = buffer->cursor_line;
    int index = buffer->cursor_index;
    int length = indent_length(line);
    if (index == 0 && !line->display_prev()) return;
    if (index == 0 || index > length) {
        // A whole character goes, however many bytes it has.
        int bytes = index == 0 ? 1 : index - prev_char(line, index);
        // The cursor steps back first because delete_chars removes forward from it; at index 0 the
        // one unit is the previous line's end, which joins the lines.
        move_back(bytes);
        delete_chars(buffer, bytes, &buffer->undo);
    } else {
        int k = 1;
        if (line->text[index - 1] != '\t') {
            // Back to the previous tab stop: with tabs of 4, column 7 removes 3 and column 8
            // removes 4.
            k = display_column(line, index) % tab;
            if (k == 0) k = tab;
        }
        buffer->cursor_index = std::max(0, index - k);
        buffer->cursor_column = display_column(line, buffer->cursor_index);
        adjust_horizontal();
        delete_chars(buffer, std::min(k, length), &buffer->undo);
    }
    reformat(2);
}

void cmd_delete_next(KeyCode) {
    Buffer* buffer = current_buffer();
    if (has_selection()) {
        // Emptied every time, so repeated deletes don't accumulate as repeated cuts do.
        clear_kill_buffer(false);
        cut_selection(true);
        return;
    }
    delete_chars(buffer, char_bytes_at_cursor(buffer), &buffer->undo);
    reformat(2);
}
