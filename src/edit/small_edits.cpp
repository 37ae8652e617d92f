/*
 * Implements case conversion, transposing, brace matching, and storing and recalling one cursor
 * position. The text edits work at the cursor through delete_chars and insert_text with the
 * buffer's undo record, and stop when an insertion fails. Positions within a line are byte
 * indexes, so steps go by whole characters and the display column is recomputed after a move. The
 * stored position outlives a change of buffer because it holds a file name and a line tag instead
 * of pointers.
 */
#include <cctype>
#include <cstring>
#include <string>

#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/movement.h"
#include "edit/typing.h"
#include "edit/view.h"
#include "files/file_manager.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "ui/prompts.h"
#include "util/text.h"
#include "util/utf8.h"

namespace {

// The one position that Remember position stores for the whole editor.
struct RememberedPosition {
    char name[MAX_PATH_LEN + 1];
    int line;
    int index;
};
RememberedPosition remembered;

// False at the end of a line, which is what ends the conversion loop in convert_word there.
bool on_word_char(const Buffer* buffer) {
    const Line* line = buffer->cursor_line;
    return buffer->cursor_index < line->length && word_char_at(line, buffer->cursor_index);
}

// delta counts bytes, not columns, so the column is computed afresh from the new index.
void step_cursor(Buffer* buffer, int delta) {
    buffer->cursor_index += delta;
    buffer->cursor_column = display_column(buffer->cursor_line, buffer->cursor_index);
    adjust_horizontal();
}

// Replaces the character at the cursor by its other case and steps past it. A
// character of a UTF-8 buffer keeps its marks; its case may take other bytes.
bool convert_char(Buffer* buffer, bool upper) {
    Line* line = buffer->cursor_line;
    int index = buffer->cursor_index;
    if (line->text[index] < 0x80 || !utf8_buffer()) {
        int c = delete_chars(buffer, 1, &buffer->undo);
        auto byte = static_cast<unsigned char>(upper ? std::toupper(c) : std::tolower(c));
        return insert_text(buffer, &byte, 1, &buffer->undo);
    }
    int end = next_char(line, index);
    uint32_t cp;
    int first = utf8_decode(line->text, line->length, index, cp);
    unsigned char out[4];
    int n = utf8_encode(upper ? unicode_upper(cp) : unicode_lower(cp), out);
    // The bytes from index + first up to end are the character's marks. A two-byte letter with a
    // two-byte mark has first = 2 and end - index = 4, so the last two bytes are copied unchanged
    // behind the converted letter.
    std::string bytes(reinterpret_cast<char*>(out), n);
    bytes.append(line->chars() + index + first, end - index - first);
    // A character without another case is only stepped over, so no deletion and insertion reach
    // the undo record.
    if (bytes.compare(0, bytes.size(), line->chars() + index, end - index) == 0) {
        step_cursor(buffer, end - index);
        return true;
    }
    delete_chars(buffer, end - index, &buffer->undo);
    return insert_text(buffer, bytes.data(), static_cast<int>(bytes.size()), &buffer->undo);
}

// Converts the rest of the word from the cursor (or the next word) in place.
void convert_word(bool upper) {
    Buffer* buffer = current_buffer();
    while (!on_word_char(buffer)) {
        // At the end of the last visible line there is no further word to look for, so the search
        // has to end here.
        if (buffer->cursor_index >= buffer->cursor_line->length && !buffer->cursor_line->display_next()) return;
        cmd_right_char(0);
    }
    while (on_word_char(buffer))
        if (!convert_char(buffer, upper)) return;
}

// The result 0 doubles as the test for "not a brace" in cmd_match_brace.
int partner_of(int c) {
    switch (c) {
        case '(': return ')';
        case '[': return ']';
        case '{': return '}';
        case '<': return '>';
        case ')': return '(';
        case ']': return '[';
        case '}': return '{';
        case '>': return '<';
        default: return 0;
    }
}

bool is_opening(int c) { return c == '(' || c == '[' || c == '{' || c == '<'; }

}  // namespace

void reset_remembered_position() { remembered = RememberedPosition{}; }

bool position_remembered() { return remembered.name[0] && remembered.line > 0; }

void cmd_lower_case(KeyCode) { convert_word(false); }
void cmd_upper_case(KeyCode) { convert_word(true); }

// Moves the character at middle in front of the one before it. In "abc" with the cursor at 1,
// middle is 1 and start 0, giving "bac"; with the cursor at the end, middle is 2 and start 1,
// giving "acb" with the cursor at the end again.
void cmd_transpose(KeyCode) {
    Buffer* buffer = current_buffer();
    Line* line = buffer->cursor_line;
    if (line->length < 2 || buffer->cursor_index == 0) return;
    // The characters before and under the cursor (the last two at the line end).
    bool at_end = buffer->cursor_index == line->length;
    int middle = at_end ? prev_char(line, line->length) : buffer->cursor_index;
    int start = prev_char(line, middle);
    int end = next_char(line, middle);
    // A line holding a single multi-byte character passes the length test above but has nothing to
    // swap with.
    if (start == middle) return;
    // Copied first, because the deletion below removes these bytes from the line.
    std::string moved(line->chars() + middle, end - middle);
    step_cursor(buffer, middle - buffer->cursor_index);
    delete_chars(buffer, end - middle, &buffer->undo);
    step_cursor(buffer, start - middle);
    if (!insert_text(buffer, moved.data(), static_cast<int>(moved.size()), &buffer->undo)) return;
    if (at_end) step_cursor(buffer, line->length - buffer->cursor_index);
}

void cmd_match_brace(KeyCode) {
    Buffer* buffer = current_buffer();
    Line* line = buffer->cursor_line;
    int index = buffer->cursor_index;
    int c = index < line->length ? line->text[index] : ' ';
    // Off a brace, a cursor inside the indentation tries the first character after it; elsewhere
    // the nearest brace to the left on this line is taken.
    if (!partner_of(c)) {
        int indent = indent_length(line);
        if (index < indent) {
            index = indent;
            c = index < line->length ? line->text[index] : ' ';
        } else {
            if (index > line->length) index = line->length;
            while (--index >= 0 && !partner_of(line->text[index])) {
            }
            c = index >= 0 ? line->text[index] : ' ';
        }
        if (!partner_of(c)) {
            show_message_text("Not on a brace", 1);
            return;
        }
    }
    int d = partner_of(c);
    bool forward = is_opening(c);
    // Counts open pairs of this one kind; other braces are ignored. From index 0 of "(a(b)c)" the
    // count goes to 2 at index 2, back to 1 at index 4 and to 0 at index 6, the match.
    int count = 1;
    while (count > 0) {
        if (forward) {
            if (++index >= line->length) {
                // Empty lines are skipped because the read of text[index] below needs a line with
                // at least one character.
                for (line = line->next(); line && line->length == 0; line = line->next()) {
                }
                if (!line) break;
                index = 0;
            }
        } else {
            if (--index < 0) {
                for (line = line_before(line); line && line->length == 0; line = line_before(line)) {
                }
                if (!line) break;
                index = line->length - 1;
            }
        }
        int b = line->text[index];
        if (b == d) --count;
        else if (b == c) ++count;
    }
    // Still above 0 only when the search ran out of lines; the cursor has not been touched yet.
    if (count > 0) {
        show_message_text("No match", 1);
        return;
    }
    // The search follows next() rather than display_next(), so the match may lie in a fold, and
    // the line is revealed before the cursor goes there.
    reveal(line);
    buffer->cursor_line = line;
    buffer->cursor_index = index;
    buffer->cursor_column = display_column(line, index);
    update_view();
}

void cmd_remember_position(KeyCode) {
    Buffer* buffer = current_buffer();
    std::strncpy(remembered.name, buffer->name, MAX_PATH_LEN);
    // strncpy writes no terminator when the name fills all MAX_PATH_LEN bytes.
    remembered.name[MAX_PATH_LEN] = 0;
    remembered.index = buffer->cursor_index;
    // Tags are 16-bit: lines past 65535 share the last tag.
    int number = 0;
    // Renumbers the tags of the whole buffer. The tag belongs to the line itself, so the position
    // can be found again after lines above it are added or removed.
    for (Line* line = buffer->first_line; line; line = line->next()) {
        if (number < 0xFFFF) ++number;
        line->set_tag(static_cast<uint16_t>(number));
        if (line == buffer->cursor_line) remembered.line = number;
    }
    show_message_text("Cursor position stored", 1);
}

void cmd_last_position(KeyCode) {
    if (!position_remembered()) {
        alert("No position stored");
        return;
    }
    int open = -1;
    for (int i = 0; i < buffer_count && open < 0; ++i)
        if (std::strcmp(buffers[i]->name, remembered.name) == 0) open = i;
    if (open >= 0) make_current(open);
    else if (open_file(remembered.name, 0) != 0 || !current_buffer()) return;
    Buffer* buffer = current_buffer();
    goto_tagged_line(remembered.line);
    int length = buffer->cursor_line->length;
    // The line may be shorter by now, so the index is limited to its length, then moved to the
    // start of a character so that the cursor does not split one.
    buffer->cursor_index = char_start(buffer->cursor_line, remembered.index < length ? remembered.index : length);
    buffer->cursor_column = display_column(buffer->cursor_line, buffer->cursor_index);
    adjust_horizontal();
    display_buffer_changed();
}
