/*
 * Shows a table of all 256 byte values in a dialog and inserts the chosen one at the cursor. A
 * single static dialog serves every call, so its current entry survives from one use to the next,
 * and its items point into static label storage. The dialog gets two callbacks: one draws the
 * frame and the nibble digits, the other turns typed hexadecimal digits into a table position.
 */
#include "edit/binary_char.h"

#include "config/config.h"
#include "loop/commands.h"
#include "term/keys.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/frame.h"

namespace {

constexpr int CODES = 256;
const char HEX_DIGITS[] = "0123456789ABCDEF";

// Each label is one character and its terminating NUL. The items keep pointers to these arrays, so
// they must live as long as the picker.
char labels[CODES][2];
MenuItem items[CODES];

int hex_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The frame, the digits of the high nibble down the left and of the low
// nibble across the top, and the rules between them and the table.
void draw_picker(Dialog* d) {
    draw_frame(d->title, d->x, d->y, d->width, d->height, true);
    term_set_attr(static_cast<Attr>(UICol));
    for (int digit = 0; digit < 16; ++digit) {
        // Table columns are three cells apart: digit 15 stands 6 + 45 + 1 = 52 cells from the left
        // edge, inside the width of 56.
        term_goto(d->x + d->item_x + 3 * digit + 1, d->y + 2);
        term_putc(HEX_DIGITS[digit]);
        term_goto(d->x + 2, d->y + d->item_y + digit);
        term_putc(HEX_DIGITS[digit]);
    }
    term_goto(d->x + d->item_x - 2, d->y + 3);
    term_putc(BOX_TL);
    for (int column = d->x + d->item_x - 1; column <= d->x + d->width - 2; ++column) term_putc(BOX_H);
    term_putc(BOX_RT);
    for (int row = d->y + d->item_y; row <= d->y + d->height - 2; ++row) {
        // Offset 4 is item_x - 2, the column of the corner drawn above; the two must change
        // together.
        term_goto(d->x + 4, row);
        term_putc(BOX_V);
    }
    term_goto(d->x + 4, d->y + d->height - 1);
    term_putc(BOX_BT);
    term_set_attr(static_cast<Attr>(NormCol));
}

// A hexadecimal digit shifts into the current code from the right.
int hex_entry(Dialog* d, KeyCode key) {
    int value = hex_value(key_byte(key));
    if (value < 0) return 0;
    // The old low digit becomes the high one: at 0x41, typing 7 gives 0x17. Two digits therefore
    // reach any byte whatever was current, and the result stays within 0 to 255.
    d->current = (d->current % 16) * 16 + value;
    return 1;
}

Dialog make_picker() {
    for (int code = 0; code < CODES; ++code) {
        // Code 0 would end its own label and leave it empty, so it is shown as a blank.
        labels[code][0] = code ? static_cast<char>(code) : ' ';
        labels[code][1] = 0;
        items[code] = {labels[code], code, nullptr, nullptr, nullptr};
    }
    Dialog d;
    d.title = "Insert binary character";
    d.x = 11;
    d.width = 56;
    d.height = 21;
    d.item_x = 6;
    d.item_y = 4;
    d.columns = 16;
    d.rows = 16;
    d.item_width = 1;
    d.count = CODES;
    d.items = items;
    d.draw_proc = draw_picker;
    d.key_proc = hex_entry;
    d.flags = DLG_WRAP | DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog picker = make_picker();

}  // namespace

void reset_binary_char() { picker = make_picker(); }

int pick_binary_char() {
    static const KeyCode accept[] = {MARKER_NONE, 0};
    // Worked out on each call because the screen height may have changed; a height of 25 gives row
    // 2.
    picker.y = (screen.height - picker.height) / 2;
    return run_dialog(&picker, accept, CANCEL_KEYS, false);
}

void cmd_binary_char(KeyCode) {
    int code = pick_binary_char();
    // Byte 0 is a valid choice, so only a negative result counts as cancelled.
    if (code >= 0) cmd_insert_char(code & 0xFF);
}
