// The commands Open, View files and Next file.
#include "files/file_manager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "files/file_names.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/dialog.h"
#include "ui/file_selector.h"
#include "ui/frame.h"

namespace {

MenuItem file_items[MAX_BUFFERS];

// The description of the buffer; a long one keeps its first six characters
// (the changed mark and the mode letters) and the end of the name.
void draw_file_item(int width, Dialog*, MenuItem* item) {
    char text[MESSAGE_SIZE];
    describe_buffer(text, buffers[item->value], false);
    // The name is UTF-8; a long one is cut at a character start.
    int length = static_cast<int>(std::strlen(text));
    int written;
    if (utf8_text_cells(text, length) > width) {
        int tail = std::max(0, width - 7);
        put_text(text, 6);
        int start = 6 + utf8_tail_start(text + 6, length - 6, tail);
        written = 6 + put_utf8_text(text + start, length - start, tail);
    } else {
        written = put_utf8_text(text, length, width);
    }
    put_blanks(width - written);
}

Dialog view_files_dialog = [] {
    Dialog d;
    d.title = "View Files";
    d.x = 7;
    d.y = 2;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 1;
    d.items = file_items;
    d.flags = DLG_SCROLL | DLG_OUTSIDE_CANCELS;
    return d;
}();

// The list order of the start with its index-th buffer moved to the front.
void show_in_front(Buffer* const* order, int count, int index) {
    buffers[0] = order[index];
    for (int i = 0, to = 1; i < count; ++i)
        if (i != index) buffers[to++] = order[i];
    errno = 0;
    display_buffer_changed();
    redraw_screen();
}

// While ctrl is held: true when the same key is typed again; another key is
// left for the main loop.
bool same_key_again(KeyCode key) {
    for (;;) {
        if (queued_keys() > 0) {
            KeyRead read = read_key();
            if (read.key == key) return true;
            push_key(read.key);
            return false;
        }
        if (!(term_shift_state() & MOD_CTRL) || !input_can_arrive()) return false;
        (void)term_key_ready();
    }
}

}  // namespace

void cmd_open(KeyCode) {
    char name[MAX_PATH_LEN + 1];
    name_under_cursor(name);
    int answer = select_file("Open (ctrl+enter for binary mode)", name);
    // An empty answer names no file: it cancels.
    if (answer == 27 || !name[0]) return;
    uint32_t flags = 0;
    if (answer == 10) {
        int mode = choose_open_mode();
        if (mode < 0) return;
        flags = static_cast<uint32_t>(mode);
    }
    open_file(name, flags | OPEN_IN_STEPS);
    display_buffer_changed();
}

void cmd_view_files(KeyCode) {
    Dialog& d = view_files_dialog;
    d.width = std::max(32, screen.width - 16);
    d.rows = std::max(1, screen.height - 10);
    d.height = std::max(d.rows + 4, screen.height - 6);
    d.item_width = d.width - 8;
    for (int i = 0; i < buffer_count; ++i) {
        file_items[i] = MenuItem{};
        file_items[i].text = file_name_part(buffers[i]->name);
        file_items[i].value = i;
        file_items[i].draw_proc = draw_file_item;
    }
    d.count = buffer_count;
    d.first = 0;
    d.current = 0;
    int chosen = run_dialog(&d, NO_KEYS, CANCEL_KEYS, false);
    if (chosen < 0) return;
    make_current(chosen);
    errno = 0;
    display_buffer_changed();
}

void cmd_next_file(KeyCode key) {
    if (buffer_count < 2) {
        mark_all_rows();
        return;
    }
    Buffer* order[MAX_BUFFERS];
    int count = buffer_count;
    std::copy(buffers, buffers + count, order);
    int index = 0;
    do {
        index = (index + 1) % count;
        show_in_front(order, count, index);
    } while (!macro_playing() && same_key_again(key));
    // Each step's redraw used up the identification line; the one kept is named
    // once more for the main loop's redraw.
    if (!ShowPos) display_buffer_changed();
}
