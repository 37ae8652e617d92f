#include "edit/kill_buffer.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "display/message_line.h"
#include "edit/clipboard.h"
#include "edit/primary_selection.h"
#include "edit/selection.h"
#include "edit/view.h"
#include "edit/wordwrap.h"
#include "loop/loop_state.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "edit/movement.h"

namespace {

void say(const char* text) { show_message_text(text, 1); }

void set_anchor(Buffer* buffer, Line* line, int index, int span) {
    buffer->anchor_line = line;
    buffer->anchor_index = index;
    buffer->selection_span = span;
}

// Moves the anchor one unit forward (a line end is one unit); false at the end
// of the last visible line.
bool step_anchor(Buffer* buffer) {
    Line* line = buffer->anchor_line;
    if (buffer->anchor_index < line->length) {
        buffer->anchor_index = next_char(line, buffer->anchor_index);
        return true;
    }
    if (!line->display_next()) return false;
    set_anchor(buffer, line->display_next(), 0, buffer->selection_span - 1);
    return true;
}

int anchor_class(const Buffer* buffer) { return char_class(buffer->anchor_line, buffer->anchor_index); }

// Bytes from (start, s) to (end, e) in file order, a line end counting one;
// -1 when `end` does not follow `start`.
long selected_bytes(Line* start, int s, Line* end, int e) {
    long count = 0;
    Line* line = start;
    for (; line && line != end; line = line->next()) {
        count += line->length - s + 1;
        s = 0;
    }
    if (!line) return -1;
    return count + e - s;
}

// Cuts the selection, keeping it from counting as a repeat of this cut.
bool cut_selected_text() {
    if (!has_selection()) return false;
    last_command = -2;
    cut_selection(true);
    return true;
}

// The kill buffer's lines in the encoding of target when it holds text of the
// other one (8-bit text as its glyphs in UTF-8, UTF-8 as code page 437 bytes);
// left empty when the bytes go in as they are (bytes of a binary or hex buffer,
// and into one). False, with a message, when a character has no code page 437 byte.
bool convert_for(const Buffer* kill, const Buffer* target, std::vector<std::string>& lines) {
    bool from_utf8 = kill->flags & BUF_UTF8, to_utf8 = target->flags & BUF_UTF8;
    if (from_utf8 == to_utf8 || (kill->flags & BUF_RAW_TEXT) || (target->flags & (BUF_BINARY | BUF_HEX))) return true;
    for (const Line* line = kill->first_line; line; line = line->next()) {
        std::string text(line->chars(), line->length);
        if (to_utf8) {
            text = cp437_text_as_utf8(text);
        } else if (!utf8_text_as_cp437(text)) {
            lines.clear();
            return false;
        }
        lines.push_back(std::move(text));
    }
    return true;
}

}  // namespace

Buffer* find_kill_buffer() {
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i]->flags & BUF_KILL) return buffers[i];
    return nullptr;
}

void kill_text_from(Buffer* kill, const Buffer* source) {
    // The kill buffer shows its text in the encoding of the buffer it came from.
    uint32_t raw = (source->flags & (BUF_BINARY | BUF_HEX)) ? static_cast<uint32_t>(BUF_RAW_TEXT) : 0u;
    kill->flags = (kill->flags & ~(BUF_UTF8 | BUF_RAW_TEXT)) | (source->flags & BUF_UTF8) | raw;
}

void kill_start(void (*handler)(KeyCode)) {
    if (last_command < 0 || last_command >= COMMAND_COUNT || command_table[last_command].handler != handler)
        clear_kill_buffer(false);
}

void cut_selection(bool to_kill) {
    Buffer* buffer = current_buffer();
    SelectionRange range = selection_range(false);
    // The primary selection keeps the text before the cursor leaves its end.
    selection_ending();
    buffer->cursor_line = range.start_line;
    buffer->cursor_index = range.start_index;
    buffer->cursor_column = display_column(buffer->cursor_line, buffer->cursor_index);
    clear_selection();
    long remaining = selected_bytes(range.start_line, range.start_index, range.end_line, range.end_index);

    Buffer* kill = get_kill_buffer();
    if (!kill) return;
    if (to_kill && kill == buffer) {
        say("Can't cut from the kill buffer into itself");
        to_kill = false;
    }
    if (to_kill && kill != buffer) kill_text_from(kill, buffer);
    while (remaining > 0) {
        Line* line = buffer->cursor_line;
        int length = line->length;
        int at = buffer->cursor_index;
        if (at == 0 && kill->cursor_index == 0 && remaining >= length + 1 && line->next()) {
            if (to_kill && !insert_line_copy(kill, line, nullptr)) break;
            delete_line(buffer, &buffer->undo);
            remaining -= length + 1;
        } else if (at < length) {
            int n = static_cast<int>(std::min<long>(length - at, remaining));
            if (to_kill && !insert_text(kill, line->text + at, n, nullptr)) break;
            delete_chars(buffer, n, &buffer->undo);
            remaining -= n;
        } else {
            Line* next = line->next();
            if (!next) break;
            if (to_kill && !split_line(kill, nullptr)) break;
            delete_chars(buffer, 1, &buffer->undo);
            if (line->next() == next) break;  // the join failed (reported)
            remaining -= 1;
        }
    }
    kill->flags &= ~BUF_MODIFIED;
    buffer->cursor_column = display_column(buffer->cursor_line, buffer->cursor_index);
    update_view();
    reformat(2);
}

void copy_selection() {
    if (!has_selection()) {
        say("Nothing selected");
        return;
    }
    Buffer* buffer = current_buffer();
    clear_kill_buffer(false);
    Buffer* kill = get_kill_buffer();
    if (!kill) return;
    if (kill == buffer) {
        say("Can't copy from the kill buffer into itself");
        return;
    }
    kill_text_from(kill, buffer);
    SelectionRange range = selection_range(false);
    Line* line = range.start_line;
    int at = range.start_index;
    for (;;) {
        int stop = line == range.end_line ? range.end_index : line->length;
        if (stop > at && !insert_text(kill, line->text + at, stop - at, nullptr)) break;
        if (line == range.end_line || !line->next()) break;
        if (!split_line(kill, nullptr)) break;
        line = line->next();
        at = 0;
    }
    kill->flags &= ~BUF_MODIFIED;
    say("Block copied");
}

void paste(bool reformat_lines) {
    Buffer* buffer = current_buffer();
    // Text of the other encoding is converted first: a paste that is refused
    // changes nothing, the selection included.
    std::vector<std::string> converted;
    Buffer* kill = find_kill_buffer();
    if (kill && kill != buffer && !convert_for(kill, buffer, converted)) return;
    if (has_selection()) cut_selection(false);
    kill = get_kill_buffer();
    if (!kill) return;
    if (kill == buffer) {
        say("Can't paste from the kill buffer into itself");
        return;
    }
    size_t index = 0;
    for (const Line* line = kill->first_line; line; line = line->next(), ++index) {
        const std::string* text = index < converted.size() ? &converted[index] : nullptr;
        if (!text && line->next() && buffer->cursor_index == 0) {
            if (!insert_line_copy(buffer, line, &buffer->undo)) break;
        } else {
            const unsigned char* bytes = text ? reinterpret_cast<const unsigned char*>(text->data()) : line->text;
            int length = text ? static_cast<int>(std::min<size_t>(text->size(), INT_MAX)) : line->length;
            if (length && !insert_text(buffer, bytes, length, &buffer->undo)) break;
            if (line->next() && !split_line(buffer, &buffer->undo)) break;
        }
        if (reformat_lines) reformat(1);
    }
}

void cmd_cut(KeyCode) {
    kill_start(cmd_cut);
    if (cut_selected_text()) return;
    Buffer* buffer = current_buffer();
    buffer->cursor_index = buffer->cursor_column = 0;
    adjust_horizontal();
    Line* line = buffer->cursor_line;
    if (line->display_next()) set_anchor(buffer, line->display_next(), 0, -1);
    else set_anchor(buffer, line, line->length, 0);
    cut_selection(true);
}

void cmd_copy(KeyCode) { copy_selection(); }

void cmd_paste(KeyCode) { paste(); }

void cmd_delete_word(KeyCode) {
    kill_start(cmd_delete_word);
    if (cut_selected_text()) return;
    Buffer* buffer = current_buffer();
    set_anchor(buffer, buffer->cursor_line, buffer->cursor_index, 0);
    int c = anchor_class(buffer);
    if (c == 1) {
        while (anchor_class(buffer) == 1 && step_anchor(buffer)) {
        }
    } else {
        while (step_anchor(buffer)) {
            int d = anchor_class(buffer);
            if (d >= c) {
                c = d;
                continue;
            }
            // Down to a blank: the blanks after the word go too, within the line.
            if (d == 1)
                while (buffer->anchor_index < buffer->anchor_line->length && anchor_class(buffer) == 1)
                    ++buffer->anchor_index;
            break;
        }
    }
    cut_selection(true);
}

void cmd_emacs_kill(KeyCode) {
    kill_start(cmd_emacs_kill);
    if (cut_selected_text()) return;
    Buffer* buffer = current_buffer();
    Line* line = buffer->cursor_line;
    if (buffer->cursor_index >= line->length && line->display_next()) set_anchor(buffer, line->display_next(), 0, -1);
    else set_anchor(buffer, line, line->length, 0);
    cut_selection(true);
}
