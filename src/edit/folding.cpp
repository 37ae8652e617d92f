#include "edit/folding.h"

#include "display/text_window.h"
#include "edit/selection.h"
#include "edit/view.h"
#include "loop/commands.h"
#include "model/buffer.h"

namespace {

// Folds change which lines are visible: the visible count and the visible
// index of the top line are recounted when next asked for.
void forget_counts(Buffer* buffer) {
    buffer->visible_count = -1;
    buffer->top_index_cache = -1;
}


// Hides the lines after `header` up to `after` (null: to the end of the buffer).
void close_fold(Line* header, Line* after) {
    header->set_display_next(after);
    if (after) after->set_display_prev(header);
}

struct Indent {
    int width;
    bool blank;  // nothing but the indentation
};

// The fold pass measures every line of a file: leading spaces are counted
// here, and only a line whose indentation holds a tab asks indent_width.
Indent measure_indent(const Line* line) {
    const unsigned char* text = line->text;
    const int n = line->length;
    int i = 0;
    while (i < n && text[i] == ' ') ++i;
    if (i < n && text[i] == '\t') {
        int width = indent_width(line);
        return {width, n == width};
    }
    return {i, i == n};
}

}  // namespace

void open_fold_at(Line* header) {
    if (!is_fold_header(header)) return;
    unfold(header);
    forget_counts(current_buffer());
}

bool fold_by_indent(Line* header, int minimum) {
    if (header->length == 0) return false;
    int base = indent_width(header);
    int previous = base;
    int count = 1;
    int pending = 0;  // lines walked since `end` was last moved past a non-blank line
    Line* end = header->display_next();
    bool reached_end = true;
    for (Line* cur = header->display_next(); cur; cur = cur->display_next()) {
        if (end->length > 0) {
            count += pending;
            pending = 0;
            end = cur;
        }
        auto [width, blank] = measure_indent(cur);
        if (blank) {
            width = previous;
            if (previous == 0) {
                reached_end = false;
                break;
            }
        }
        if (width < base || (width == base && previous > base)) {
            reached_end = false;
            break;
        }
        if (!blank) {
            count += pending;
            pending = 0;
            end = cur;
        }
        ++pending;
        previous = width;
    }
    if (count > minimum) {
        open_fold_at(header);
        close_fold(header, end);
        forget_counts(current_buffer());
    }
    return reached_end;
}

namespace {

// Folds the current buffer from `line` on over `steps` visible lines (all when
// negative); returns the line to go on from, null at the end. reached_end is
// set when a fold's walk came to the last line. A fold only hides lines below
// its header, so the lines walked are the ones left shown: the pass counts
// them, and once at the end it knows the visible count and the last line shown.
// Nothing changes the lines between two steps (no command runs on a buffer
// half folded, as the pass's own place in the buffer needs too).
Line* fold_from(Buffer* buffer, Line* line, long steps, bool& reached_end) {
    if (line == buffer->first_line) buffer->fold_pass_shown = 0;
    Line* last = nullptr;
    for (; line && steps != 0; last = line, line = line->display_next(), --steps, ++buffer->fold_pass_shown)
        if (line->length > 0 && indent_length(line) == 0 && fold_by_indent(line, 3)) reached_end = true;
    forget_counts(buffer);
    if (!line && last) {
        buffer->visible_count = buffer->fold_pass_shown;
        note_last_shown(buffer, last, -1);
    }
    return line;
}

Line* fold_from(Buffer* buffer, Line* line, long steps) {
    bool reached_end = false;
    return fold_from(buffer, line, steps, reached_end);
}

}  // namespace

void fold_all() {
    Buffer* buffer = current_buffer();
    fold_from(buffer, buffer->first_line, -1);
    buffer->fold_pass = nullptr;
    mark_all_rows();
}

bool start_fold_pass(int shown_lines) {
    Buffer* buffer = current_buffer();
    bool reached_end = false;
    buffer->fold_pass = fold_from(buffer, buffer->first_line, shown_lines, reached_end);
    mark_all_rows();
    return buffer->fold_pass && !reached_end;
}

void undo_fold_pass() {
    Buffer* buffer = current_buffer();
    for (Line* line = buffer->first_line; line && line != buffer->fold_pass;) {
        Line* next_shown = line->display_next();
        open_fold_at(line);
        line = next_shown;
    }
    buffer->fold_pass = nullptr;
    forget_counts(buffer);
    mark_all_rows();
}

bool continue_fold_pass(long steps) {
    Buffer* buffer = current_buffer();
    if (!buffer || !buffer->fold_pass) return false;
    buffer->fold_pass = fold_from(buffer, buffer->fold_pass, steps);
    if (!buffer->fold_pass) mark_all_rows();
    return true;
}

void finish_fold_pass() { continue_fold_pass(-1); }

void bring_into_view(Line* /*header*/, Line* after) {
    Buffer* buffer = current_buffer();
    int rows = window_end() - first_text_row();
    int count = 0;
    for (Line* line = buffer->top_line; line && line != after; line = line->display_next()) {
        if (++count > rows && buffer->top_line != buffer->cursor_line && buffer->top_line->display_next()) {
            buffer->top_line = buffer->top_line->display_next();
            --count;
        }
    }
    update_view();
    mark_all_rows();
}

void cmd_fold(KeyCode) {
    Buffer* buffer = current_buffer();
    if (has_selection()) {
        SelectionRange range = selection_range(true);
        Line* first = range.start_line;
        Line* after = range.end_line->display_next();
        open_fold_at(first);
        // The top line may be among the lines about to be hidden.
        bool top_hidden = false;
        for (Line* line = first->next(); line && line != after; line = line->next())
            if (line == buffer->top_line) top_hidden = true;
        close_fold(first, after);
        clear_selection();
        if (top_hidden) buffer->top_line = first;
        if (first != buffer->cursor_line) {
            buffer->cursor_line = first;
            place_by_column();
            update_view();
        }
        forget_counts(buffer);
        mark_all_rows();
        return;
    }
    Line* line = buffer->cursor_line;
    if (is_fold_header(line)) {
        Line* after = line->display_next();
        open_fold_at(line);
        bring_into_view(line, after);
    } else {
        fold_by_indent(line, 0);
        mark_all_rows();
    }
    forget_counts(buffer);
}

void cmd_expand_collapse(KeyCode) {
    Buffer* buffer = current_buffer();
    bool changed = false;
    Line* previous = nullptr;
    for (Line* line = buffer->first_line; line; previous = line, line = line->next()) {
        line->set_display_prev(previous);
        if (line->display_next() != line->next()) {
            line->set_display_next(line->next());
            changed = true;
        }
    }
    if (!changed) {
        fold_all();
        buffer->cursor_line = visible_line(buffer->cursor_line);
        place_by_column();
        buffer->top_line = visible_line(buffer->top_line);
    }
    forget_counts(buffer);
    mark_all_rows();
    update_view();
}
