/*
 * Changes a buffer's text in place, one line or one line break at a time, and repairs what pointed
 * into the lines it touched. An edit first gets the memory it needs, then moves bytes or relinks
 * lines, adjusts the cached counts and numbers, marks the screen and logs itself for undo. Two
 * kinds of link must agree: next() runs through the lines in file order, display_next() and
 * display_prev() through those shown, and they part at a closed fold. Deletion works in units,
 * where a byte or a line break is one, and joins lines when it crosses a break. Screen updates are
 * skipped for a buffer that is not current.
 */
#include "model/edit_primitives.h"

#include <algorithm>
#include <cstring>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/text_window.h"
#include "edit/view.h"
#include "model/buffer.h"
#include "model/undo.h"
#include "model/undo_internal.h"

namespace {

bool is_current(const Buffer* buffer) { return buffer == current_buffer(); }

// The list head is passed by address because record_edit_in returns the head to keep from then on.
void record(Buffer* buffer, UndoRecord** undo_list, int type, int n, const unsigned char* bytes = nullptr) {
    if (undo_list) *undo_list = record_edit_in(buffer, *undo_list, type, n, bytes);
}

void set_column(Buffer* buffer) {
    buffer->cursor_column = buffer_display_column(buffer, buffer->cursor_line, buffer->cursor_index);
}

void mark_cursor(const Buffer* buffer) {
    if (is_current(buffer)) mark_cursor_row();
}

void refresh_view(const Buffer* buffer) {
    if (!is_current(buffer)) return;
    update_view();
    mark_all_rows();
}

// True when `target` is `from` or a visible line shortly below it. The cursor
// is on the screen, so the cached top index line is normally found this way
// above the cursor; otherwise the cache is dropped rather than walked for.
bool shortly_above(Line* from, const Line* target) {
    // The limit of 512 steps bounds the cost of an edit; a target further down counts as not
    // found, which only costs a recount.
    for (int steps = 0; from && steps < 512; ++steps, from = from->display_next())
        if (from == target) return true;
    return false;
}

// The top index stays right when the change lies at or below `changed`.
void keep_top_index_if_above(Buffer* buffer, const Line* changed) {
    if (buffer->top_index_cache >= 0 && !shortly_above(buffer->top_index_line, changed)) buffer->top_index_cache = -1;
}

// Counts that are unknown (-1) stay unknown, as adding to them would turn -1 into a false 0.
void count_added_line(Buffer* buffer) {
    if (buffer->line_count >= 0) ++buffer->line_count;
    if (buffer->visible_count >= 0) {
        ++buffer->visible_count;
        scroll_bar_dirty = true;
    }
}

void count_removed_line(Buffer* buffer) {
    if (buffer->line_count >= 0) --buffer->line_count;
    // A count of 1 cannot drop to 0, since a buffer keeps at least one line, so it is set to
    // unknown and counted afresh.
    if (buffer->visible_count < 2) {
        buffer->visible_count = -1;
    } else {
        --buffer->visible_count;
        scroll_bar_dirty = true;
    }
}

// Opens a fold that an edit reaches into; hidden lines may sit above the top
// index line, so that cache is recounted.
void open_fold(Buffer* buffer, Line* header) {
    unfold(header);
    // unfold resets these two for the current buffer, which need not be the buffer given here.
    buffer->visible_count = -1;
    buffer->top_index_cache = -1;
}

}  // namespace

int buffer_display_column(const Buffer* buffer, const Line* line, int index) {
    int tab = TabSize;
    if (buffer->syntax && buffer->syntax->tabsize > 0) tab = buffer->syntax->tabsize;
    // A tab width of at least 1 keeps the column arithmetic (column % tab) from dividing by zero.
    if (tab <= 0) tab = 1;
    return display_column_in(line, index, tab, buffer->flags & BUF_BINARY, buffer->flags & BUF_UTF8);
}

bool insert_text(Buffer* buffer, const unsigned char* bytes, int n, UndoRecord** undo_list) {
    if (n <= 0) return true;
    Line* line = buffer->cursor_line;
    int length = line->length;
    int at = buffer->cursor_index;
    // Growing the line is the step that can fail, so it comes before any byte moves. resize_line
    // leaves length alone; the caller sets it.
    if (!resize_line(line, length + n)) return false;
    // The tail moves first, and the ranges may overlap: with "abcd", at = 2 and n = 2, "cd" goes
    // from index 2 to 4 and the new bytes fill 2 and 3.
    std::memmove(line->text + at + n, line->text + at, length - at);
    std::memcpy(line->text + at, bytes, n);
    line->length = static_cast<uint16_t>(length + n);
    // Has to follow the resize_line call directly: column marks are kept only when the line
    // generation is exactly one ahead of theirs.
    note_line_edit(line, at);
    mark_cursor(buffer);
    buffer->cursor_index += n;
    set_column(buffer);
    buffer->flags |= BUF_MODIFIED;
    if (is_current(buffer)) adjust_horizontal();
    record(buffer, undo_list, UNDO_INSERTED, n);
    return true;
}

bool insert_text(Buffer* buffer, const char* bytes, int n, UndoRecord** undo_list) {
    return insert_text(buffer, reinterpret_cast<const unsigned char*>(bytes), n, undo_list);
}

bool insert_line_copy(Buffer* buffer, const Line* line, UndoRecord** undo_list) {
    Line* copy = new_line(line->length);
    if (!copy) return false;
    if (line->length) std::memcpy(copy->text, line->text, line->length);
    copy->set_tag(line->tag());
    Line* cursor = buffer->cursor_line;
    Line* above = cursor->display_prev();
    keep_top_index_if_above(buffer, cursor);
    // The cursor line moves down one place, so if it is the cached top index line, its index grows
    // by one.
    if (buffer->top_index_cache >= 0 && buffer->top_index_line == cursor) ++buffer->top_index_cache;
    copy->set_display_prev(above);
    copy->link_next(cursor);
    cursor->set_display_prev(copy);
    // Walks in file order from the shown line above through any lines folded under it. Links that
    // skipped to the cursor line now lead to the copy, and the line directly before gets it as
    // next. Setting both links on that line leaves it no fold header, since they agree again.
    for (Line* walk = above; walk && walk != copy; walk = walk->next()) {
        if (walk->display_next() == cursor) walk->set_display_next(copy);
        if (walk->next() == cursor) walk->set_next(copy);
    }
    if (!above) buffer->first_line = copy;
    if (buffer->top_line == cursor) buffer->top_line = copy;
    if (buffer->line_number_cache > 0 && buffer->line_number_line == cursor) ++buffer->line_number_cache;
    else buffer->line_number_cache = -1;
    count_added_line(buffer);
    buffer->flags |= BUF_MODIFIED;
    refresh_view(buffer);
    // Counts the text and its line break, so a line of 3 bytes is logged as 4 units.
    record(buffer, undo_list, UNDO_INSERTED, line->length + 1);
    return true;
}

bool split_line(Buffer* buffer, UndoRecord** undo_list) {
    Line* cursor = buffer->cursor_line;
    int at = buffer->cursor_index;
    int rest = cursor->length - at;
    Line* line = new_line(rest);
    if (!line) return false;
    // The rest is copied out before the old line shrinks, because a cut at 0 can drop that line's
    // text altogether.
    if (rest) std::memcpy(line->text, cursor->text + at, rest);
    if (!resize_line(cursor, at)) {
        free_line(line);
        return false;
    }
    cursor->length = static_cast<uint16_t>(at);
    line->set_tag(cursor->tag());
    // The cut is a real line end; what followed the old line follows the new one.
    line->no_line_end = cursor->no_line_end;
    cursor->no_line_end = 0;
    keep_top_index_if_above(buffer, cursor);

    // If the cursor line heads a closed fold, the new line takes over as header: it inherits both
    // old links, and the lines that pointed back at the cursor line now point at it.
    Line* old_next = cursor->next();
    Line* old_display_next = cursor->display_next();
    line->set_next(old_next);
    line->set_display_next(old_display_next);
    line->set_display_prev(cursor);
    cursor->link_next(line);
    if (buffer->last_line == cursor) buffer->last_line = line;
    if (old_next && old_next->display_prev() == cursor) old_next->set_display_prev(line);
    if (old_display_next && old_display_next->display_prev() == cursor) old_display_next->set_display_prev(line);

    // A selection anchor behind the cut stays on the same text.
    if (buffer->anchor_line == cursor && buffer->anchor_index > at) {
        // With a cut at 4, an anchor at 7 becomes index 3 of the new line; an anchor exactly at 4
        // stays at the end of the old one.
        buffer->anchor_line = line;
        buffer->anchor_index -= at;
    }
    if (buffer->line_number_cache > 0 && buffer->line_number_line == cursor) {
        buffer->line_number_line = line;
        ++buffer->line_number_cache;
    } else {
        buffer->line_number_cache = -1;
    }
    count_added_line(buffer);
    buffer->cursor_line = line;
    buffer->cursor_index = buffer->cursor_column = 0;
    buffer->flags |= BUF_MODIFIED;
    refresh_view(buffer);
    record(buffer, undo_list, UNDO_INSERTED, 1);
    return true;
}

// Joins the line after the cursor line onto it; false when it cannot grow.
static bool join_next_line(Buffer* buffer, UndoRecord** undo_list) {
    Line* cursor = buffer->cursor_line;
    // Opening the fold first makes the next line in the file also the next one shown, so no hidden
    // line is joined unseen.
    if (is_fold_header(cursor)) open_fold(buffer, cursor);
    Line* removed = cursor->next();
    // The joined line keeps one tag: the removed line's wins if the cursor line has none or is the
    // shorter of the two.
    if (removed->tag() && (!cursor->tag() || cursor->length < removed->length)) cursor->set_tag(removed->tag());
    int length = cursor->length;
    if (!resize_line(cursor, length + removed->length)) return false;
    if (removed->length) std::memcpy(cursor->text + length, removed->text, removed->length);
    cursor->length = static_cast<uint16_t>(length + removed->length);
    // Joining a line that loading split removes the place where no line end was.
    const int joined = cursor->no_line_end ? UNDO_JOINED : UNDO_BREAKS;
    cursor->no_line_end = removed->no_line_end;

    // If the removed line headed a closed fold, its two links differ and the cursor line becomes
    // the header in its place.
    cursor->set_next(removed->next());
    cursor->set_display_next(removed->display_next());
    if (removed->next() && removed->next()->display_prev() == removed) removed->next()->set_display_prev(cursor);
    if (removed->display_next() && removed->display_next()->display_prev() == removed)
        removed->display_next()->set_display_prev(cursor);

    // Lines below the join are numbered one less; only the cursor line's
    // number is known to survive.
    if (buffer->line_number_line != cursor) buffer->line_number_cache = -1;
    // Pointers to the removed line are cleared or moved before free_line releases its record.
    if (buffer->line_number_line == removed) buffer->line_number_line = nullptr;
    if (buffer->top_index_line == removed) {
        buffer->top_index_cache = -1;
        buffer->top_index_line = nullptr;
    }
    keep_top_index_if_above(buffer, cursor);
    if (buffer->top_line == removed) buffer->top_line = cursor;
    if (buffer->last_line == removed) buffer->last_line = cursor;
    if (buffer->anchor_line == removed) {
        // Joined onto a line of 5 bytes, an anchor at index 2 lands at 7.
        buffer->anchor_line = cursor;
        buffer->anchor_index += length;
    }
    free_line(removed);
    count_removed_line(buffer);
    refresh_view(buffer);
    record(buffer, undo_list, joined, 1);
    return true;
}

// Returns the units it could not delete. With "abc", the cursor at 1, "de" below and n = 4, the
// passes remove "bc", the break and then "d"; result is 'd' and 0 is returned.
int delete_units(Buffer* buffer, int n, UndoRecord** undo_list, int* result) {
    int last = 0;
    bool removed = false;
    while (n > 0) {
        Line* line = buffer->cursor_line;
        int at = buffer->cursor_index;
        set_column(buffer);
        int after = line->length - at;
        if (after > 0) {
            int k = std::min(n, after);
            // Logged before the bytes are overwritten by the move below.
            record(buffer, undo_list, UNDO_DELETED, k, line->text + at);
            last = line->text[at];
            std::memmove(line->text + at, line->text + at + k, after - k);
            line->length = static_cast<uint16_t>(line->length - k);
            resize_line(line, line->length);
            note_line_edit(line, at);
            // An anchor inside the deleted range falls back to the cursor: with at = 3 and k = 4,
            // an anchor at 5 becomes 3, and one at 9 becomes 5.
            if (buffer->anchor_line == line && buffer->anchor_index > at)
                buffer->anchor_index = std::max(at, buffer->anchor_index - k);
            mark_cursor(buffer);
            n -= k;
            removed = true;
        } else {
            last = -1;
            if (!line->next() || !join_next_line(buffer, undo_list)) break;
            --n;
            removed = true;
        }
    }
    if (removed) buffer->flags |= BUF_MODIFIED;
    if (result) *result = last;
    return n > 0 ? n : 0;
}

int delete_chars(Buffer* buffer, int n, UndoRecord** undo_list) {
    int result = 0;
    delete_units(buffer, n, undo_list, &result);
    return result;
}

bool delete_line(Buffer* buffer, UndoRecord** undo_list) {
    Line* line = buffer->cursor_line;
    buffer->cursor_index = buffer->cursor_column = 0;
    if (!line->next()) {
        // The unit beyond the text finds no next line and ends the loop, so the emptied line stays
        // in the buffer.
        delete_units(buffer, line->length + 1, undo_list);
        if (is_current(buffer)) update_view();
        return true;
    }
    // Text first, then the break, the same order in which delete_units logs a deletion that runs
    // over a line end.
    if (line->length) record(buffer, undo_list, UNDO_DELETED, line->length, line->text);
    record(buffer, undo_list, line->no_line_end ? UNDO_JOINED : UNDO_BREAKS, 1);
    // Only the header is to go; opening its fold keeps the lines under it and makes the first of
    // them the successor.
    if (is_fold_header(line)) open_fold(buffer, line);
    Line* successor = line->next();
    Line* above = line->display_prev();
    if (buffer->top_index_line == line) {
        buffer->top_index_cache = -1;
        buffer->top_index_line = nullptr;
    }
    keep_top_index_if_above(buffer, line);

    successor->set_display_prev(above);
    // Lines folded under the one above may also lead to the deleted line, so the walk goes through
    // them until it has relinked the line directly before.
    for (Line* walk = above; walk;) {
        Line* following = walk->next();
        if (walk->display_next() == line) walk->set_display_next(successor);
        if (following == line) {
            walk->set_next(successor);
            break;
        }
        walk = following;
    }
    if (!above) buffer->first_line = successor;
    // The successor moves up into the deleted line's number, so a number cached for that line
    // stays right.
    if (buffer->line_number_line == line) buffer->line_number_line = successor;
    else buffer->line_number_cache = -1;
    if (buffer->top_line == line) buffer->top_line = successor;
    if (buffer->anchor_line == line) {
        buffer->anchor_line = nullptr;
        buffer->anchor_index = 0;
        buffer->selection_span = 0;
    }
    count_removed_line(buffer);
    free_line(line);
    buffer->cursor_line = successor;
    buffer->flags |= BUF_MODIFIED;
    refresh_view(buffer);
    return true;
}

int char_bytes_at_cursor(const Buffer* buffer) {
    const Line* line = buffer->cursor_line;
    int index = buffer->cursor_index;
    // next_char goes by the current buffer's encoding; a two-byte UTF-8 character gives 2.
    return index < line->length ? next_char(line, index) - index : 1;
}

// Counts bytes, with a line break as one unit. From index 2 with n = 4 and a line of 5 bytes
// above, it takes 2 to the line start, 1 over the break and 1 more, ending at index 4.
void move_back(int n) {
    Buffer* buffer = current_buffer();
    while (n > 0) {
        if (buffer->cursor_index > 0) {
            int k = std::min(buffer->cursor_index, n);
            buffer->cursor_index -= k;
            n -= k;
            set_column(buffer);
            adjust_horizontal();
            continue;
        }
        Line* line = buffer->cursor_line;
        // Opening one fold can bring another closed header directly above the cursor line, hence
        // the loop until there is none.
        if (!line->display_prev()) break;
        while (is_fold_header(line->display_prev())) open_fold(buffer, line->display_prev());
        buffer->cursor_line = line->display_prev();
        buffer->cursor_index = buffer->cursor_line->length;
        set_column(buffer);
        update_view();
        --n;
    }
}
