/*
 * Holds two static dialogs and runs them through run_dialog: a Yes/No question whose size and
 * place are worked out for each text, and a fixed list of three open modes. Both are set up at
 * program start and reused, so the highlight of one run is still there in the next. confirm
 * overrides this by setting its highlight on each call, while the open-mode list offers the last
 * choice again.
 */
#include "ui/confirm.h"

#include <cstring>

#include "config/config.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/frame.h"

namespace {

// Prefix and question together: a path of 255 and a sentence start.
char question_text[320];

MenuItem answers[2] = {{"Yes", 1}, {"No", 0}};

void draw_confirm_box(Dialog* d) {
    draw_frame(d->title, d->x, d->y, d->width, d->height, true);
    term_set_attr(static_cast<Attr>(UICol));
    // The text starts at column 4 and takes at most width - 6 cells, so the question mark lands at
    // width - 2 at the latest, just inside the border.
    term_goto(d->x + 4, d->y + 2);
    // The questions quote names, which are UTF-8.
    put_utf8_text(d->text, static_cast<int>(std::strlen(d->text)), d->width - 6);
    term_putc('?');
    term_set_attr(static_cast<Attr>(NormCol));
}

Dialog confirm_box = [] {
    Dialog d;
    d.height = 6;
    d.item_y = 4;
    d.columns = 2;
    d.rows = 1;
    d.item_width = 4;
    d.count = 2;
    d.items = answers;
    d.draw_proc = draw_confirm_box;
    d.flags = DLG_WRAP | DLG_INITIAL_SELECTS | DLG_OUTSIDE_CANCELS | DLG_RELEASE_SELECTS;
    d.text = question_text;
    return d;
}();

MenuItem open_modes[3] = {
    {"Text", 4, nullptr, nullptr, "Open as a normal ascii text file"},
    {"Binary", 1, nullptr, nullptr, "Ignore formatting characters (tabs and carriage returns)"},
    {"Hex", 2, nullptr, nullptr, "Open in hex editing mode"},
};

Dialog open_mode_box = [] {
    Dialog d;
    d.title = "Open mode";
    d.width = 19;
    d.height = 7;
    d.item_x = 2;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 3;
    d.item_width = 13;
    d.count = 3;
    d.current = 1;
    d.items = open_modes;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}();

}  // namespace

bool confirm(const char* title, const char* prefix, const char* question) {
    question_text[0] = 0;
    if (prefix) std::strncat(question_text, prefix, sizeof question_text - 1);
    // The limit of strncat leaves out the terminator, hence the extra 1 besides the prefix's
    // length.
    if (question) std::strncat(question_text, question, sizeof question_text - 1 - std::strlen(question_text));
    int width = utf8_text_cells(question_text, static_cast<int>(std::strlen(question_text))) + 14;
    if (width < 32) width = 32;
    // The box stays on the screen; a long text is cut at its right border.
    if (width > screen.width - 2) width = screen.width - 2;
    Dialog& d = confirm_box;
    d.title = title;
    d.width = width;
    d.x = (screen.width - width) / 2 - 1;
    d.y = (screen.height - 6) / 2;
    d.item_x = (width - 8) / 2 - 1;
    // The highlight starts on No, so a bare Enter declines.
    d.current = 1;
    d.first = 0;
    // A typed Y or N queues this marker as the accept key, through DLG_INITIAL_SELECTS, and so
    // answers at once.
    static const KeyCode accept[] = {MARKER_1, 0};
    return run_dialog(&d, accept, CANCEL_KEYS, false) == 1;
}

int choose_open_mode() {
    Dialog& d = open_mode_box;
    d.x = (screen.width - 19) / 2;
    d.y = (screen.height - 7) / 2;
    // Without DLG_INITIAL_SELECTS a letter just moves the highlight here, and Enter is still
    // needed.
    return run_dialog(&d, NO_KEYS, CANCEL_KEYS, false);
}

void reset_open_mode() { open_mode_box.current = 1; }
