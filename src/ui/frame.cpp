/*
 * Draws boxes and writes text straight into the terminal grid, one cell at a time. The UTF-8
 * helpers share one walk: decode the character at a byte index, count its width in cells, step to
 * its end. Byte lengths and cell counts are therefore separate quantities and must not be mixed.
 * draw_frame sets its own attributes and leaves NormCol behind.
 */
#include "ui/frame.h"

#include <cstring>

#include "config/config.h"
#include "display/display_state.h"
#include "model/line.h"
#include "util/utf8.h"

Attr shadow_attr() { return (UICol & 0xF0) == 0x80 ? 0x00 : 0x80; }

// The cast keeps bytes 128-255 positive where char is signed; otherwise they would sign-extend
// into other cell values.
void put_text(const char* text, int count) {
    for (int i = 0; i < count; ++i) term_putc(static_cast<unsigned char>(text[i]));
}

void put_blanks(int count) {
    for (int i = 0; i < count; ++i) term_putc(' ');
}

namespace {

Utf8Char char_of(const char* text, int length, int index) {
    return utf8_char_at(reinterpret_cast<const unsigned char*>(text), length, index);
}

}  // namespace

int put_utf8_text(const char* text, int length, int cells) {
    int used = 0;
    for (int i = 0; i < length;) {
        Utf8Char c = char_of(text, length, i);
        // A double-width character is not split: with one cell left the loop stops, so the result
        // can be one less than cells.
        if (used + c.width > cells) break;
        uint32_t cell = utf8_char_cell(reinterpret_cast<const unsigned char*>(text), c);
        if (c.width == 2) term_put_wide(cell);
        else term_putc(cell);
        used += c.width;
        i = c.end;
    }
    return used;
}

int utf8_text_cells(const char* text, int length) {
    int cells = 0;
    for (int i = 0; i < length;) {
        Utf8Char c = char_of(text, length, i);
        cells += c.width;
        i = c.end;
    }
    return cells;
}

// Drops whole characters from the front until the rest fits. Ten single-width characters with
// cells 6 give start 4; a wide character at the cut can leave the tail one cell short.
int utf8_tail_start(const char* text, int length, int cells) {
    int start = 0;
    for (int left = utf8_text_cells(text, length); left > cells && start < length;) {
        Utf8Char c = char_of(text, length, start);
        left -= c.width;
        start = c.end;
    }
    return start;
}

// The grid clamps rows, so rows off the screen are skipped here rather than
// drawn over the last one (a pull-down taller than a small screen).
bool row_on_screen(int row) { return row >= 0 && row < screen.height; }

void draw_frame(const char* title, int x, int y, int width, int height, bool shadow, bool utf8_title) {
    if (width < 2 || height < 2) return;
    term_set_attr(static_cast<Attr>(UICol));
    int inner = width - 2;
    if (row_on_screen(y)) {
        term_goto(x, y);
        term_putc(BOX_TL);
        int used = 0;
        if (inner > 0) {
            term_putc(BOX_H);
            ++used;
        }
        if (title && *title) {
            // A title can quote a buffer's text (a search text) or a name.
            int end = x + 1 + inner;
            put_text_to(title, end, utf8_title || utf8_buffer());
            // The title's width is read back from the cursor and includes the line cell before it.
            // With x 10 and width 20, "Error" fills columns 12 to 16, used becomes 6, and 12 line
            // cells complete the 18 inner ones.
            used = (screen.cursor_col < end ? screen.cursor_col : end) - (x + 1);
            term_goto(x + 1 + used, y);
        }
        for (; used < inner; ++used) term_putc(BOX_H);
        term_putc(BOX_TR);
    }
    for (int row = y + 1; row < y + height - 1; ++row) {
        if (!row_on_screen(row)) continue;
        term_goto(x, row);
        term_putc(BOX_V);
        put_blanks(inner);
        term_putc(BOX_V);
    }
    if (row_on_screen(y + height - 1)) {
        term_goto(x, y + height - 1);
        term_putc(BOX_BL);
        for (int i = 0; i < inner; ++i) term_putc(BOX_H);
        term_putc(BOX_BR);
    }
    if (shadow) {
        term_set_attr(shadow_attr());
        for (int row = y + 1; row < y + height; ++row) {
            if (!row_on_screen(row)) continue;
            term_goto(x + width, row);
            term_putc(' ');
        }
        if (row_on_screen(y + height)) {
            // Starting one column in offsets the shadow; its width cells also cover the corner
            // below the right-hand strip.
            term_goto(x + 1, y + height);
            put_blanks(width);
        }
    }
    term_set_attr(static_cast<Attr>(NormCol));
}

int put_utf8_fitted(const char* text, int cells) {
    int length = static_cast<int>(std::strlen(text));
    if (utf8_text_cells(text, length) <= cells) return put_utf8_text(text, length, cells);
    // Four cells go to the dots and space: 30 cells of text in 20 show the last 16.
    int tail = cells - 4 > 0 ? cells - 4 : 0;
    put_text("... ", 4);
    int start = utf8_tail_start(text, length, tail);
    return 4 + put_utf8_text(text + start, length - start, tail);
}
