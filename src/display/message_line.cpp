// The message line: the bottom row, or the middle row of the three-row box.
#include "display/message_line.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "display/display_state.h"
#include "display/text_window.h"
#include "model/line.h"
#include "term/host.h"
#include "term/screen.h"
#include "ui/frame.h"

namespace {

// Writes messages at the bottom of the screen, in one row or inside a framed three-row box, and
// sets the window title. The show functions store the text with its encoding flag and then draw
// it; message_row_count, switched by opening and closing the box, decides the row. Drawing also
// stores the mode, which tells how long the message stays.
void draw_message(int mode, int width) {
    int row;
    term_set_attr(static_cast<Attr>(UICol));
    if (message_row_count == 3) {
        row = screen.height - 2;
        term_goto(2, row);
        // Blanks up to column width - 3 keep the box's right border.
        put_text_to(message_text, width - 2, message_utf8 || utf8_buffer());
        clear_to(width - 2);
    } else {
        row = screen.height - 1;
        term_goto(0, row);
        put_text_to(message_text, width, message_utf8 || utf8_buffer());
        clear_to(width);
    }
    term_set_attr(static_cast<Attr>(NormCol));
    message_mode = mode;
    if (RowEntry* entry = row_entry(row)) *entry = {0, width, mode == 0};
}

}  // namespace

void show_message(int mode) { draw_message(mode, drawing_width()); }

namespace {

void set_message_text(const char* text, bool utf8) {
    std::strncpy(message_text, text, MESSAGE_SIZE - 1);
    // strncpy writes no terminator when the text has 159 bytes or more, so the last byte is set
    // here.
    message_text[MESSAGE_SIZE - 1] = 0;
    message_utf8 = utf8;
}

}  // namespace

void show_message_text(const char* text, int mode) {
    set_message_text(text, false);
    show_message(mode);
}

void show_utf8_message(const char* text, int mode) {
    set_message_text(text, true);
    show_message(mode);
}

void show_progress_message(const char* text) {
    set_message_text(text, true);
    draw_message(0, screen.width);
}

void open_message_box(const char* title) {
    message_row_count = 3;
    draw_frame(title, 0, screen.height - 3, drawing_width(), 3, false);
}

void close_message_box() {
    message_row_count = 1;
    // On a 25-row screen these are rows 22 to 24, reset over the full width, the scroll-bar column
    // included.
    for (int row = screen.height - 3; row < screen.height; ++row) reset_row(row, screen.width);
}

void set_window_title(const char* name) {
    // The prefix and the terminator take 7 of the 8 extra bytes; snprintf cuts a name that does
    // not fit the rest.
    char title[sizeof last_title + 8];
    std::snprintf(title, sizeof title, "VUX - %s", name);
    if (host) host->set_title(title);
}
