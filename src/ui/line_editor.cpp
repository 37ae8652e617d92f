#include "ui/line_editor.h"

#include <cstring>

#include "config/config.h"
#include "loop/key_reader.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/frame.h"

namespace {

constexpr int LEFT_BUTTON = 1;

struct Field {
    char* buffer;
    int max_length, width;
    int origin_column, origin_row;
    int length, position, drawn;
    bool first_draw = true;
};

void draw_field(Field& f) {
    term_goto(f.origin_column, f.origin_row);
    term_set_attr(static_cast<Attr>(f.first_draw ? NormCol : UICol));
    f.first_draw = false;
    int hidden = 0, shown = f.length;
    if (f.width > 0 && f.length > f.width) {
        hidden = f.length - f.width;
        int tail = f.width - 4 > 0 ? f.width - 4 : 0;
        put_text("... ", 4);
        put_text(f.buffer + f.length - tail, tail);
        shown = 4 + tail;
    } else {
        put_text(f.buffer, f.length);
    }
    term_set_attr(static_cast<Attr>(UICol));
    int end = f.width > 0 ? f.width : f.drawn;
    if (shown < end) put_blanks(end - shown);
    f.drawn = shown;
    int caret = f.position - hidden;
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
    wait_buttons_up();
    for (;;) {
        if (input_pending()) return read_key();
        term_poll_mouse();
        // The file selector's list follows the wheel.
        if (mouse_wheel && mouse_hook) {
            KeyCode key = mouse_wheel > 0 ? KEY_UP : KEY_DOWN;
            mouse_wheel = 0;
            return {key, 0};
        }
        if (!mouse_buttons) {
            if (!input_can_arrive()) return {KEY_ESC, 0};
            continue;
        }
        if (!mouse_mode) return {(mouse_buttons & LEFT_BUTTON) ? KEY_ENTER : KEY_ESC, 0};
        if (!mouse_hook) continue;
        term_hide_cursor();
        int key = mouse_hook(f.origin_column, f.origin_row, f.buffer, &f.drawn);
        f.length = f.position = static_cast<int>(std::strlen(f.buffer));
        first_key = false;
        if (key > 0) return {key, 0};
        draw_field(f);
    }
}

bool accepts(CharFilter filter, KeyCode key) {
    // The filters see the character as a signed 8-bit value.
    int c = static_cast<signed char>(key & 0xFF);
    return (key & 0xFF) != 0 && filter && filter(c);
}

}  // namespace

int edit_line(char* buffer, int max_length, int field_width, CharFilter filter, LineKeyHook key_hook,
              bool mouse_mode, LineMouseHook mouse_hook) {
    Field f{buffer, max_length, field_width, screen.cursor_col, screen.cursor_row, 0, 0, 0};
    f.length = f.position = f.drawn = static_cast<int>(std::strlen(buffer));
    bool first_key = true;
    for (;;) {
        draw_field(f);
        KeyRead read = read_field_key(f, mouse_mode, mouse_hook, first_key);
        KeyCode key = read.key;
        if ((key & 0xFF) == 13 && (read.shift & MOD_CTRL)) key = (key & ~0xFF) | 10;
        if (key_hook && key_hook(key, buffer, &f.length, &f.position)) {
            first_key = false;
            continue;
        }
        int character = key & 0xFF;
        if (key == KEY_CTRL_G || key == KEY_CTRL_C || character == 27 || character == 13 || character == 10) {
            term_set_attr(static_cast<Attr>(NormCol));
            return key == KEY_CTRL_G || key == KEY_CTRL_C ? 27 : character;
        }
        bool backspace = character == 8;
        bool erase = key == KEY_DELETE || backspace;
        if (key == KEY_LEFT) {
            if (f.position > 0) --f.position;
        } else if (key == KEY_RIGHT) {
            if (f.position < f.length) ++f.position;
        } else if (key == KEY_HOME) {
            f.position = 0;
        } else if (key == KEY_END) {
            f.position = f.length;
        } else {
            if (first_key && (erase || accepts(filter, key))) {
                buffer[0] = 0;
                f.length = f.position = 0;
            }
            if (key == KEY_DELETE) {
                if (f.position < f.length) {
                    std::memmove(buffer + f.position, buffer + f.position + 1, f.length - f.position);
                    --f.length;
                }
            } else if (backspace) {
                if (f.position > 0) {
                    std::memmove(buffer + f.position - 1, buffer + f.position, f.length - f.position + 1);
                    --f.length;
                    --f.position;
                }
            } else if (accepts(filter, key) && f.length < f.max_length) {
                std::memmove(buffer + f.position + 1, buffer + f.position, f.length - f.position + 1);
                buffer[f.position++] = static_cast<char>(character);
                ++f.length;
            }
        }
        if (key_hook) key_hook(-1, buffer, &f.length, &f.position);
        first_key = false;
    }
}
