/*
 * Edits one line of text in place in the caller's buffer. edit_line loops: draw the field, wait
 * for a key or mouse event, offer the key to the hook, then finish or change the text and tell the
 * hook. Field carries the state between these steps, and the hooks may change its text, length and
 * position through pointers. As there is no copy of the old text, a cancelled edit leaves the
 * changed text in the buffer, and callers must check for 27.
 */
#include "ui/line_editor.h"

#include <climits>
#include <cstring>

#include "config/config.h"
#include "display/display_state.h"
#include "edit/typing.h"
#include "loop/key_reader.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/frame.h"
#include "util/utf8.h"

namespace {

constexpr int LEFT_BUTTON = 1;

// length and position count bytes, while width and drawn count screen cells. position has to stay
// on a character start, and buffer[length] has to stay 0, because the editing steps move the
// terminator along with the text.
struct Field {
    char* buffer;
    int max_length, width;
    int origin_column, origin_row;
    int length, position, drawn;
    bool utf8;
    // The first drawing shows the text in NormCol, while the first key can still replace all of
    // it.
    bool first_draw = true;

    const unsigned char* text() const { return reinterpret_cast<const unsigned char*>(buffer); }
    // The character at byte index: a whole UTF-8 character, or one byte of 8-bit text.
    Utf8Char char_at(int index) const {
        if (!utf8) return {index, index + 1, static_cast<unsigned char>(buffer[index]), 1};
        return utf8_char_at(text(), length, index);
    }
    int next(int index) const { return utf8 ? utf8_next_char(text(), length, index) : index + 1; }
    int prev(int index) const { return utf8 ? utf8_prev_char(text(), length, index) : index - 1; }
    // Cells taken by the text in [from, to), both character starts.
    int cells(int from, int to) const {
        int column = 0;
        for (int i = from; i < to; i = char_at(i).end) column += char_at(i).width;
        return column;
    }
};

void put_field_text(const Field& f, int from) {
    if (!f.utf8) {
        put_text(f.buffer + from, f.length - from);
        return;
    }
    // No cell limit is needed here: draw_field has already chosen a start from which the text
    // fits.
    put_utf8_text(f.buffer + from, f.length - from, INT_MAX);
}

void draw_field(Field& f) {
    term_goto(f.origin_column, f.origin_row);
    term_set_attr(static_cast<Attr>(f.first_draw ? NormCol : UICol));
    f.first_draw = false;
    int total = f.cells(0, f.length), shown = total, caret = f.cells(0, f.position);
    if (f.width > 0 && total > f.width) {
        // The tail that fits after "... ", cut at a character start.
        int tail = f.width - 4 > 0 ? f.width - 4 : 0;
        int start = 0;
        // Drops characters from the front until the rest fits the tail. With width 20 and 30
        // single-width characters, tail is 16, start ends at 14 and shown is 20.
        for (int left = total; left > tail; start = f.next(start)) left -= f.char_at(start).width;
        put_text("... ", 4);
        put_field_text(f, start);
        shown = 4 + f.cells(start, f.length);
        // A position inside the hidden part puts the caret on the dots: two cells before start
        // gives column 2. Positions further left go negative and are clamped to 0 below.
        caret = f.position >= start ? 4 + f.cells(start, f.position) : 4 - f.cells(f.position, start);
    } else {
        put_field_text(f, 0);
    }
    term_set_attr(static_cast<Attr>(UICol));
    // Without a fixed width, blanks reach only as far as the previous drawing, which wipes the
    // cells left over when the text gets shorter.
    int end = f.width > 0 ? f.width : f.drawn;
    if (shown < end) put_blanks(end - shown);
    f.drawn = shown;
    if (caret < 0) caret = 0;
    term_place_cursor(f.origin_column + caret, f.origin_row);
    term_show_cursor();
}

void wait_buttons_up() {
    term_poll_mouse();
    while (mouse_buttons) {
        (void)term_key_ready();  // paces the polling
        term_poll_mouse();
    }
}

KeyRead read_field_key(Field& f, bool mouse_mode, LineMouseHook mouse_hook, bool& first_key) {
    // A button still held from an earlier click must come up first; outside mouse mode it would
    // otherwise end the edit at once.
    wait_buttons_up();
    for (;;) {
        if (input_pending()) return read_key();
        term_poll_mouse();
        // The file selector's list follows the wheel.
        if (mouse_wheel && mouse_hook) {
            KeyCode key = mouse_wheel > 0 ? KEY_UP : KEY_DOWN;
            // Cleared so that one wheel movement yields one key.
            mouse_wheel = 0;
            return {key, 0};
        }
        if (!mouse_buttons) {
            // With no more input possible, the edit is cancelled instead of looping forever.
            if (!input_can_arrive()) return {KEY_ESC, 0};
            continue;
        }
        // Outside mouse mode a click anywhere answers the prompt: the left button accepts, the
        // others cancel.
        if (!mouse_mode) return {(mouse_buttons & LEFT_BUTTON) ? KEY_ENTER : KEY_ESC, 0};
        if (!mouse_hook) continue;
        term_hide_cursor();
        int key = mouse_hook(f.origin_column, f.origin_row, f.buffer, &f.drawn);
        // The hook may have rewritten the buffer, so the length is measured again and the caret
        // goes to the end. Clearing first_key makes the next typed character extend the new text
        // rather than replace it.
        f.length = f.position = static_cast<int>(std::strlen(f.buffer));
        first_key = false;
        if (key > 0) return {key, 0};
        draw_field(f);
    }
}

bool accepts(CharFilter filter, KeyCode key) {
    // The filters see a byte key as a signed 8-bit value, a character above
    // U+007F as its code point.
    if (key & KEY_UNICODE) return filter && filter(key & ~KEY_UNICODE);
    // Byte 0xE9 reaches the filter as -23, so a filter must cope with negative values. A key whose
    // low byte is 0 carries no character and is refused.
    int c = static_cast<signed char>(key & 0xFF);
    return (key & 0xFF) != 0 && filter && filter(c);
}

// Removes the bytes [from, to) of the field's text.
void erase_text(Field& f, int from, int to) {
    // The extra byte moves the terminating 0. Erasing [1, 2) from a text of length 5 moves four
    // bytes, indexes 2 to 5.
    std::memmove(f.buffer + from, f.buffer + to, f.length - to + 1);
    f.length -= to - from;
}

}  // namespace

// The field starts at the text cursor's place on entry. max_length leaves out the terminating 0,
// so the buffer needs max_length + 1 bytes.
int edit_line(char* buffer, int max_length, int field_width, CharFilter filter, LineKeyHook key_hook,
              bool mouse_mode, LineMouseHook mouse_hook, bool utf8) {
    Field f{buffer, max_length, field_width, screen.cursor_col, screen.cursor_row, 0, 0, 0, utf8};
    f.length = f.position = f.drawn = static_cast<int>(std::strlen(buffer));
    bool first_key = true;
    for (;;) {
        draw_field(f);
        KeyRead read = read_field_key(f, mouse_mode, mouse_hook, first_key);
        KeyCode key = read.key;
        // Only the low byte changes, and before the hook runs, so the hook also sees ctrl+Enter as
        // 10.
        if (key_byte(key) == 13 && (read.shift & MOD_CTRL)) key = (key & ~0xFF) | 10;
        if (key_hook && key_hook(key, buffer, &f.length, &f.position)) {
            first_key = false;
            continue;
        }
        // A character above U+007F is never taken for a control key.
        int character = key_byte(key);
        if (key == KEY_CTRL_G || key == KEY_CTRL_C || character == 27 || character == 13 || character == 10) {
            term_set_attr(static_cast<Attr>(NormCol));
            return key == KEY_CTRL_G || key == KEY_CTRL_C ? 27 : character;
        }
        bool backspace = character == 8;
        bool erase = key == KEY_DELETE || backspace;
        if (key == KEY_LEFT) {
            if (f.position > 0) f.position = f.prev(f.position);
        } else if (key == KEY_RIGHT) {
            if (f.position < f.length) f.position = f.next(f.position);
        } else if (key == KEY_HOME) {
            f.position = 0;
        } else if (key == KEY_END) {
            f.position = f.length;
        } else {
            // Typing or deleting as the very first key replaces the preset text; moving the caret
            // first keeps it, since any handled key clears first_key.
            if (first_key && (erase || accepts(filter, key))) {
                buffer[0] = 0;
                f.length = f.position = 0;
            }
            if (key == KEY_DELETE) {
                if (f.position < f.length) erase_text(f, f.position, f.next(f.position));
            } else if (backspace) {
                if (f.position > 0) {
                    int start = f.prev(f.position);
                    erase_text(f, start, f.position);
                    f.position = start;
                }
            } else if (accepts(filter, key)) {
                unsigned char bytes[4];
                int n = typed_bytes(f.utf8, key, bytes);
                // A character goes in whole or not at all, so the length limit cannot leave part
                // of a UTF-8 sequence.
                if (n > 0 && f.length + n <= f.max_length) {
                    std::memmove(buffer + f.position + n, buffer + f.position, f.length - f.position + 1);
                    std::memcpy(buffer + f.position, bytes, n);
                    f.position += n;
                    f.length += n;
                }
            }
        }
        // The result is ignored here. Keys the hook consumed and keys that end the edit do not get
        // this far.
        if (key_hook) key_hook(-1, buffer, &f.length, &f.position);
        first_key = false;
    }
}
