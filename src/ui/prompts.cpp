#include "ui/prompts.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "display/message_line.h"
#include "loop/key_reader.h"
#include "model/line.h"
#include "term/host.h"
#include "term/input.h"
#include "term/keys.h"
#include "term/screen.h"
#include "ui/box.h"
#include "ui/dialog.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "util/text.h"

bool prompt_cancelled = false;

namespace {
void wait_buttons_up() {
    term_poll_mouse();
    while (mouse_buttons) {
        (void)term_key_ready();  // paces the polling
        term_poll_mouse();
    }
}
}  // namespace

void alert(const char* message) {
    // Error texts quote names and paths, which are UTF-8.
    int length = static_cast<int>(std::strlen(message));
    Box box = open_box("Error", utf8_text_cells(message, length) + 20);
    term_hide_cursor();
    term_goto(box.x + 5, box.y + 2);
    term_set_attr(static_cast<Attr>(UICol));
    put_utf8_text(message, length, box.width - 6);
    term_flush_keys();
    wait_buttons_up();
    for (;;) {
        if (input_pending()) {
            read_key();
            break;
        }
        term_poll_mouse();
        if (mouse_buttons) {
            wait_buttons_up();
            break;
        }
        if (!input_can_arrive()) {
            // Nobody can acknowledge the box: the message still reaches someone.
            std::fprintf(stderr, "vux: %s\n", message);
            break;
        }
    }
    term_show_cursor();
    close_box(box);
}

KeyCode startup_error(const char* detail) {
    const char* error = error_text();
    if (!screen.exists) {
        // No grid to show it on: the host's message box (stderr before any host).
        if (detail) message_box("%s\n%s", error, detail);
        else message_box("%s", error);
        return 0;
    }
    term_set_attr(PLAIN_ATTR);
    term_clear();
    int row = 1;
    term_goto(0, row++);
    term_puts(error);
    if (detail) {
        term_goto(0, row++);
        term_puts(detail);
    }
    term_goto(0, row + 1);
    term_puts("  Press a key");
    term_flush_keys();
    return input_can_arrive() ? term_get_key() : 0;
}

int prompt_string(const char* prompt, char* buffer, int max_length, CharFilter filter) {
    return prompt_string(prompt, buffer, max_length, filter, utf8_buffer());
}

int prompt_string(const char* prompt, char* buffer, int max_length, CharFilter filter, bool utf8) {
    // The title quotes text of the answer's encoding (a search text, a tool's name).
    Box box = open_box(prompt, max_length + 8, utf8);
    // On a screen too narrow for the whole answer the field shows its tail.
    int field = box.width < max_length + 8 ? box.width - 8 : 0;
    term_goto(box.x + 5, box.y + 2);
    int result = edit_line(buffer, max_length, field, filter, nullptr, false, nullptr, utf8);
    close_box(box);
    return result;
}

int prompt_number(const char* prompt, int current) {
    char text[34] = "";
    if (current > 0) number_to_text(current, text, 10);
    if (prompt_string(prompt, text, 20, is_number_char) == 27) {
        prompt_cancelled = true;
        return current;
    }
    prompt_cancelled = false;
    long value = parse_number(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// Keys typed during a long operation are read after it; the checks between its
// steps hand them back behind those earlier checks kept. Stopping drops them all.
bool check_abort() {
    while (term_key_queued()) {
        KeyCode key = term_get_key();
        if (key_byte(key) == 27 || key == KEY_CTRL_C || key == KEY_CTRL_G) {
            show_message_text("Abort", 1);
            discard_pushed_keys();
            return true;
        }
        push_key_last(key);
    }
    return false;
}
