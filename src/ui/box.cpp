/*
 * Pairs a centred frame with the screen content it covers: open_box saves the rectangle before
 * drawing over it, and close_box restores it from the position and width kept in Box.
 */
#include "ui/box.h"

#include "config/config.h"
#include "ui/frame.h"

Box open_box(const char* title, int width, bool utf8_title) {
    if (width > screen.width - 4) width = screen.width - 4;
    Box box;
    box.width = width;
    // At 80 columns a width of 40 starts at column 19.
    box.x = (screen.width - width) / 2 - 1;
    box.y = (screen.height - BOX_HEIGHT) / 2;
    box.saved = term_save_rect(box.x, box.y, width, BOX_HEIGHT);
    draw_frame(title, box.x, box.y, width, BOX_HEIGHT, true, utf8_title);
    term_goto(box.x + 5, box.y + 2);
    term_set_attr(static_cast<Attr>(UICol));
    return box;
}

void close_box(Box& box) {
    term_set_attr(static_cast<Attr>(NormCol));
    term_restore_rect(box.x, box.y, box.width, BOX_HEIGHT, box.saved);
    box.saved = nullptr;
}
