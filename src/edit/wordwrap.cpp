/*
 * Reformats a paragraph in place, from the cursor line down. On each line reformat first fills up
 * with words from the line below (pull_word), then breaks the line if it is too wide (wrap_line),
 * and goes on with the line it gets back until joins_next finds the paragraph's end. The edits
 * happen at the buffer's cursor, so the user's own position travels in a WrapCursor and is put
 * back last.
 */
#include "edit/wordwrap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "config/syntax_def.h"
#include "display/message_line.h"
#include "edit/folding.h"
#include "edit/view.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "ui/prompts.h"
#include "util/utf8.h"

namespace {

bool is_blank_byte(unsigned char c) { return c == ' ' || c == '\t'; }

// The zero byte is ruled out first, because strchr would find it at the end of the set.
bool in_set(const char* set, unsigned char c) { return c && std::strchr(set, c); }

// Counts leading blanks and indent characters in any mix: with "/" among the indents, "// text"
// has a prefix of 3. The prefix may be the whole line.
int prefix_length(const Line* line) {
    const SyntaxDef* syntax = current_buffer()->syntax;
    const unsigned char* text = line->text;  // the reference is decoded once, not at every byte
    int i = 0;
    while (i < line->length && (is_blank_byte(text[i]) || (syntax && in_set(syntax->indents, text[i])))) ++i;
    return i;
}

int prefix_width(const Line* line) { return display_column(line, prefix_length(line)); }

int line_width(const Line* line) { return display_column(line, line->length); }

// Cells of the bytes [from, to) of a line when moved elsewhere: each
// character its width, a tab one (it is re-expanded where it lands).
int moved_width(const Line* line, int from, int to) {
    if (!utf8_buffer()) return to - from;
    const unsigned char* text = line->text;
    int cells = 0;
    for (int i = from; i < to;) {
        Utf8Char c = utf8_char_at(text, line->length, i);
        cells += text[i] == '\t' ? 1 : c.width;
        i = c.end;
    }
    return cells;
}

// True when the last byte says that the paragraph goes on below. The line must not be empty, which
// joins_next checks before it calls.
bool ends_paragraph_line(const Line* line) {
    const SyntaxDef* syntax = current_buffer()->syntax;
    unsigned char last = line->text[line->length - 1];
    if (syntax && syntax->wrappers[0] && (!syntax->indents[0] || in_set(syntax->indents, line->text[0])))
        return in_set(syntax->wrappers, last);
    return is_blank_byte(last);
}

void put_cursor(Buffer* buffer, Line* line, int index) {
    buffer->cursor_line = line;
    buffer->cursor_index = index;
    buffer->cursor_column = display_column(line, index);
}

bool is_word_start(const Line* line, int i) {
    return i > 0 && i < line->length && !is_blank_byte(line->text[i]) && is_blank_byte(line->text[i - 1]);
}

}  // namespace

Line* joins_next(Line* line) {
    Line* next = line->next();
    if (!next) return nullptr;
    int own = prefix_length(line);
    int theirs = prefix_length(next);
    if (line->length <= own || next->length <= theirs) return nullptr;
    // A line without a prefix may follow an indented one, but a line with a prefix must match in
    // width.
    if (theirs > 0 && prefix_width(line) != prefix_width(next)) return nullptr;
    if (!ends_paragraph_line(line)) return nullptr;
    open_fold_at(line);
    return next;
}

bool pull_word(Line* line) {
    Line* next = joins_next(line);
    if (!next) return false;
    Buffer* buffer = current_buffer();
    int p = prefix_length(next);
    const unsigned char* words = next->text;
    int end = p;
    while (end < next->length && !is_blank_byte(words[end])) ++end;
    if (end < next->length) ++end;  // the blank after the word goes with it
    int n = end - p;
    if (n <= 0 || line_width(line) + moved_width(next, p, end) > buffer->wrap_column) return false;

    put_cursor(buffer, line, line->length);
    update_view();
    if (line->length > 0 && line->text[line->length - 1] != ' ' && !insert_text(buffer, " ", 1, &buffer->undo))
        return false;
    if (!insert_text(buffer, next->text + p, n, &buffer->undo)) return false;

    // If only blanks follow the word, the next line goes as a whole; otherwise just the word goes
    // and the prefix stays.
    bool more = false;
    const unsigned char* rest = next->text;
    for (int i = end; i < next->length && !more; ++i) more = !is_blank_byte(rest[i]);
    if (more) {
        put_cursor(buffer, next, p);
        delete_chars(buffer, n, &buffer->undo);
    } else if (next->next()) {
        put_cursor(buffer, next, p);
        delete_line(buffer, &buffer->undo);
    } else {
        // The last line of the buffer cannot be deleted, only emptied: take
        // the line end before it too, so that no empty line is left behind.
        put_cursor(buffer, line, line->length);
        delete_chars(buffer, next->length + 1, &buffer->undo);
    }
    return true;
}

Line* wrap_line(Line* line, WrapCursor& cursor) {
    Buffer* buffer = current_buffer();
    // A line fits while its last character starts before the wrap column: at wrap_column 10, ten
    // one-cell characters fit, eleven do not.
    if (line->length == 0 || display_column(line, prev_char(line, line->length)) < buffer->wrap_column)
        return joins_next(line);
    int p = prefix_length(line);
    int e = index_for_column(line, buffer->wrap_column);
    int at = -1;
    // Takes the nearest word start at or before the wrap column: at 10, "hello wonderful day"
    // breaks at index 6. Failing that, the second search takes the first one after it.
    for (int i = e; i > p && at < 0; --i)
        if (is_word_start(line, i)) at = i;
    if (at < 0) {
        for (int i = e; i < line->length && at < 0; ++i)
            if (is_word_start(line, i)) at = i;
        // Also refuses a break right behind the prefix, which would leave a line of prefix alone.
        if (at <= p) return joins_next(line);
    }

    put_cursor(buffer, line, at);
    update_view();
    if (!split_line(buffer, &buffer->undo)) return nullptr;
    Line* fresh = buffer->cursor_line;
    int gained = 0;
    if (buffer->flags & BUF_AUTOINDENT) {
        // The paragraph's next line is the preferred model: if it has no prefix, the indent of a
        // first line is not repeated.
        Line* following = joins_next(fresh);
        const Line* source = following ? following : line;
        if (prefix_width(source) > 0) {
            std::string prefix(source->chars(), prefix_length(source));
            if (insert_text(buffer, prefix.data(), static_cast<int>(prefix.size()), &buffer->undo))
                gained = display_column(fresh, static_cast<int>(prefix.size()));
        }
    }
    int width = line_width(line);
    // A cursor at or past the break moves with its text: column 11, a remaining width of 8 and a
    // new prefix of 2 cells give column 5.
    if (cursor.line == line && cursor.column >= width) {
        cursor.line = fresh;
        cursor.column = cursor.column - width + gained;
    }
    return fresh;
}

// A missing flag skips its step on the first line only: reformat(1) wraps the cursor line without
// filling it first, then does both below. The line in cursor stays valid throughout, since
// pull_word removes only lines below the one being filled.
void reformat(int flags) {
    Buffer* buffer = current_buffer();
    if (buffer->wrap_column < 1) return;
    Line* top = buffer->top_line;
    WrapCursor cursor{buffer->cursor_line, display_column(buffer->cursor_line, buffer->cursor_index)};
    busy = true;
    {
        HeldView held;  // the view follows the cursor once, not after every moved word
        for (Line* line = buffer->cursor_line; line;) {
            if (flags & 2) {
                while (pull_word(line)) {
                }
            } else {
                flags |= 2;
            }
            if (flags & 1) {
                line = wrap_line(line, cursor);
            } else {
                line = joins_next(line);
                flags |= 1;
            }
        }
    }
    // Set after the held block, at whose end the view follows the cursor to the last edit.
    buffer->top_line = top;
    put_cursor(buffer, cursor.line, index_for_column(cursor.line, cursor.column));
    update_view();
    busy = false;
}

void cmd_wordwrap(KeyCode) {
    Buffer* buffer = current_buffer();
    // A negative answer is stored as it is; reformat too takes anything below 1 as off.
    buffer->wrap_column = prompt_number("Wrap column (0=off)", buffer->wrap_column);
    char text[MESSAGE_SIZE];
    if (buffer->wrap_column <= 0) std::snprintf(text, sizeof text, "Wordwrap is off");
    else std::snprintf(text, sizeof text, "Wordwrap at column %d", buffer->wrap_column);
    show_message_text(text, 1);
}

void cmd_reformat(KeyCode) { reformat(3); }
