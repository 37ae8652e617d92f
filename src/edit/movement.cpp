#include "edit/movement.h"

#include "config/config.h"
#include "display/text_window.h"
#include "edit/selection.h"
#include "edit/view.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "ui/prompts.h"
#include "util/text.h"

int char_class(const Line* line, int index) {
    if (index < 0 || index >= line->length) return 1;
    unsigned char c = line->text[index];
    if (c == ' ' || c == '\t') return 1;
    return word_char_at(line, index) ? 3 : 2;
}

namespace {

Buffer* buf() { return current_buffer(); }

void set_column_from_index() {
    Buffer* buffer = buf();
    buffer->cursor_column = display_column(buffer->cursor_line, buffer->cursor_index);
}

// Caches of the buffer that big jumps keep right, so that the status line and
// the scroll bar need not count the file again.

bool number_known(const Buffer* buffer, const Line* line) {
    return buffer->line_number_cache > 0 && buffer->line_number_line == line;
}

// Visible index of a line near the top of the window, or -1.
int known_visible_index(const Buffer* buffer, const Line* line) {
    if (line == buffer->first_line) return 0;
    if (buffer->top_index_cache < 0 || buffer->top_index_line != buffer->top_line) return -1;
    const Line* walk = buffer->top_line;
    for (int steps = 0; walk && steps <= screen.height; ++steps, walk = walk->display_next())
        if (walk == line) return buffer->top_index_cache + steps;
    return -1;
}

// After update_view: the top line's visible index follows from the cursor's.
void note_top_index(Buffer* buffer, int cursor_visible_index) {
    if (cursor_visible_index < 0) return;
    int top = cursor_visible_index - (cursor_row - first_text_row());
    if (top < 0) return;
    // The cache now matches the new top, so the redraw would not notice the
    // move by itself: the thumb must be drawn again.
    if (buffer->top_index_cache != top || buffer->top_index_line != buffer->top_line) scroll_bar_dirty = true;
    buffer->top_index_cache = top;
    buffer->top_index_line = buffer->top_line;
}

// Keeps a known line number of the cursor across one visible step to `to`;
// only the lines hidden under a fold that is passed are walked.
void follow_line_number(Buffer* buffer, Line* to) {
    Line* from = buffer->cursor_line;
    if (!number_known(buffer, from)) return;
    bool down = from->display_next() == to;
    int steps = 0;
    for (Line* walk = down ? from : to; walk != (down ? to : from); walk = walk->next()) ++steps;
    buffer->line_number_cache += down ? steps : -steps;
    buffer->line_number_line = to;
}

void up_line() {
    Buffer* buffer = buf();
    Line* prev = buffer->cursor_line->display_prev();
    if (!prev) return;
    follow_line_number(buffer, prev);
    buffer->cursor_line = prev;
    place_by_column();
    update_view();
}

void down_line() {
    Buffer* buffer = buf();
    Line* next = buffer->cursor_line->display_next();
    if (!next) return;
    follow_line_number(buffer, next);
    buffer->cursor_line = next;
    place_by_column();
    update_view();
}

void end_of_line() {
    Buffer* buffer = buf();
    buffer->cursor_index = buffer->cursor_line->length;
    set_column_from_index();
    adjust_horizontal();
}

void left_char() {
    Buffer* buffer = buf();
    if (buffer->cursor_index > 0) {
        buffer->cursor_index = prev_char(buffer->cursor_line, buffer->cursor_index);
        set_column_from_index();
        adjust_horizontal();
    } else if (buffer->cursor_line->display_prev()) {
        up_line();
        end_of_line();
    }
}

bool can_move_right(const Buffer* buffer) {
    return buffer->cursor_index < buffer->cursor_line->length || buffer->cursor_line->display_next();
}

void right_char() {
    Buffer* buffer = buf();
    if (buffer->cursor_index < buffer->cursor_line->length) {
        buffer->cursor_index = next_char(buffer->cursor_line, buffer->cursor_index);
        set_column_from_index();
        adjust_horizontal();
    } else if (buffer->cursor_line->display_next()) {
        down_line();
        buffer->cursor_index = 0;
        buffer->cursor_column = 0;
        adjust_horizontal();
    }
}

int class_at_cursor() {
    Buffer* buffer = buf();
    return char_class(buffer->cursor_line, buffer->cursor_index);
}

bool cursor_is_selection_end() {
    Buffer* buffer = buf();
    if (!buffer->anchor_line) return false;
    SelectionRange range = selection_range(false);
    return range.end_line == buffer->cursor_line && range.end_index == buffer->cursor_index;
}

int page() { return window_end() - 1; }

// Moves cursor and top line together by up to `page` visible lines.
void move_screen(bool down) {
    Buffer* buffer = buf();
    int cursor_index = known_visible_index(buffer, buffer->cursor_line);
    int top_index = buffer->top_index_line == buffer->top_line ? buffer->top_index_cache : -1;
    int moved = 0;
    for (int n = page(); n > 0; --n) {
        Line* to = down ? buffer->cursor_line->display_next() : buffer->cursor_line->display_prev();
        if (!to) break;
        follow_line_number(buffer, to);
        buffer->cursor_line = to;
        ++moved;
        Line* top = down ? buffer->top_line->display_next() : buffer->top_line->display_prev();
        if (top) {
            buffer->top_line = top;
            if (top_index >= 0) top_index += down ? 1 : -1;
        }
    }
    if (top_index >= 0) {
        buffer->top_index_cache = top_index;
        buffer->top_index_line = buffer->top_line;
    }
    if (moved) scroll_bar_dirty = true;  // the cache follows the top, so the redraw cannot tell
    place_by_column();
    update_view();
    if (cursor_index >= 0) note_top_index(buffer, cursor_index + (down ? moved : -moved));
    mark_all_rows();
}

// Puts the cursor at the end of the last line shown, whose number and visible
// index (-1: unknown) are known.
void go_to_last_shown(Buffer* buffer, Line* last, int number, int visible) {
    buffer->cursor_line = last;
    buffer->line_number_cache = number;
    buffer->line_number_line = last;
    buffer->cursor_index = last->length;
    set_column_from_index();
    update_view();
    note_top_index(buffer, visible);
}

}  // namespace

void goto_line(int n) {
    Buffer* buffer = buf();
    Line* line = buffer->first_line;
    int number = 1;
    int visible = 0;
    if (number_known(buffer, buffer->cursor_line) && n >= buffer->line_number_cache) {
        line = buffer->cursor_line;
        number = buffer->line_number_cache;
        visible = known_visible_index(buffer, line);
    }
    // The walk starts on a visible line and tracks the outermost closed fold
    // it is inside, so the folds are opened only when they hide the line.
    Line* header = is_fold_header(line) ? line : nullptr;
    bool hidden = false;
    while (number < n && line->next()) {
        line = line->next();
        ++number;
        if (!header || line == header->display_next()) {
            header = is_fold_header(line) ? line : nullptr;
            hidden = false;
            if (visible >= 0) ++visible;
        } else {
            hidden = true;
        }
    }
    if (hidden || is_fold_header(line)) reveal(line);
    if (hidden) visible = -1;
    buffer->cursor_line = line;
    buffer->line_number_cache = number;
    buffer->line_number_line = line;
    buffer->cursor_index = 0;
    buffer->cursor_column = 0;
    update_view();
    note_top_index(buffer, visible);
}

void goto_tagged_line(int n) {
    Buffer* buffer = buf();
    Line* exact = nullptr;
    Line* above = nullptr;  // first line whose tag is larger
    Line* last = buffer->first_line;
    int number = 0, exact_number = 0, above_number = 0;
    for (Line* line = buffer->first_line; line; line = line->next()) {
        ++number;
        last = line;
        if (line->tag() == n) {
            exact = line;
            exact_number = number;
            break;
        }
        if (!above && line->tag() != 0 && line->tag() >= n) {
            above = line;
            above_number = number;
        }
    }
    Line* target = exact ? exact : above ? above : last;
    reveal(target);
    buffer->cursor_line = target;
    buffer->line_number_cache = exact ? exact_number : above ? above_number : number;
    buffer->line_number_line = target;
    buffer->cursor_index = 0;
    buffer->cursor_column = 0;
    update_view();
}

void cmd_left_char(KeyCode) { left_char(); }

void cmd_right_char(KeyCode) { right_char(); }

void cmd_left_word(KeyCode) {
    Buffer* buffer = buf();
    int c = 1;
    for (;;) {
        if (buffer->cursor_index <= 0 && !buffer->cursor_line->display_prev()) return;
        left_char();
        int d = class_at_cursor();
        if (d < c) {
            right_char();
            return;
        }
        c = d;
    }
}

void cmd_right_word(KeyCode) {
    Buffer* buffer = buf();
    int c = class_at_cursor();
    while (can_move_right(buffer)) {
        right_char();
        int d = class_at_cursor();
        bool more = cursor_is_selection_end() ? d >= c : d <= c;
        c = d;
        if (!more) return;
    }
}

void cmd_start_of_line(KeyCode) {
    Buffer* buffer = buf();
    buffer->cursor_index = 0;
    buffer->cursor_column = 0;
    adjust_horizontal();
}

void cmd_end_of_line(KeyCode) { end_of_line(); }

void cmd_up_line(KeyCode) { up_line(); }

void cmd_down_line(KeyCode) { down_line(); }

void cmd_up_screen(KeyCode) { move_screen(false); }

void cmd_down_screen(KeyCode) { move_screen(true); }

void cmd_start_of_file(KeyCode) {
    Buffer* buffer = buf();
    buffer->cursor_line = buffer->first_line;
    buffer->line_number_cache = 1;
    buffer->line_number_line = buffer->first_line;
    buffer->cursor_index = 0;
    buffer->cursor_column = 0;
    update_view();
    note_top_index(buffer, 0);
}

void cmd_end_of_file(KeyCode) {
    Buffer* buffer = buf();
    int lines = buffer_line_count(buffer);
    // No closed fold in any buffer: every line is shown.
    if (fold_link_count() == 0) buffer->visible_count = lines;
    // When as many lines follow the cursor as are shown below it, none is folded
    // away: the last line is the last one shown, its number the line count.
    int cursor_visible = known_visible_index(buffer, buffer->cursor_line);
    if (fold_link_count() == 0 ||
        (number_known(buffer, buffer->cursor_line) && cursor_visible >= 0 && buffer->visible_count > 0 &&
         buffer->visible_count - 1 - cursor_visible == lines - buffer->line_number_cache)) {
        go_to_last_shown(buffer, buffer_last_line(buffer), lines, buffer->visible_count - 1);
        return;
    }
    // Folds below the cursor: the last line shown is known while no line's
    // links have changed since a walk (the fold pass, the scroll bar's count)
    // reached it.
    int shown_number = 0;
    if (Line* shown = known_last_shown(buffer, shown_number); shown && buffer->visible_count > 0) {
        go_to_last_shown(buffer, shown, shown_number, buffer->visible_count - 1);
        return;
    }
    // Walk on from the cursor when its number is known, else from the start;
    // the line number and the visible index come out of the same walk.
    Line* line = buffer->cursor_line;
    int number = buffer->line_number_cache;
    if (!number_known(buffer, line)) {
        line = buffer->first_line;
        number = 1;
    }
    int visible = known_visible_index(buffer, line);
    while (Line* next = line->display_next()) {
        for (Line* walk = line; walk != next; walk = walk->next()) ++number;
        line = next;
        if (visible >= 0) ++visible;
    }
    if (visible >= 0) buffer->visible_count = visible + 1;
    note_last_shown(buffer, line, number);
    go_to_last_shown(buffer, line, number, visible);
}

void cmd_goto_line(KeyCode) {
    int n = prompt_number("Goto line", 0);
    term_set_attr(static_cast<Attr>(NormCol));
    if (n > 0) goto_line(n);
}

void cmd_mark_block(KeyCode) {
    if (buf()->anchor_line) clear_selection();
    else mark_block();
}

void cmd_select_word(KeyCode) {
    Buffer* buffer = buf();
    if (buffer->anchor_line) clear_selection();
    Line* line = buffer->cursor_line;
    int index = buffer->cursor_index;
    if (char_class(line, index) != 3) return;
    int start = index;
    while (start > 0 && char_class(line, prev_char(line, start)) == 3) start = prev_char(line, start);
    while (char_class(line, index) == 3) index = next_char(line, index);
    buffer->anchor_line = line;
    buffer->anchor_index = start;
    buffer->cursor_index = index;
    buffer->selection_span = 0;
    set_column_from_index();
    mark_cursor_row();
}
