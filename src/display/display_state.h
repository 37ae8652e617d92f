// The display's own state: the row cache and what the message line and the
// window title remember between redraws.
#pragma once
#include <cstdint>

#include "term/screen.h"
#include "util/utf8.h"

struct RowEntry {
    int indent;  // screen column where the row's non-blank content starts
    int width;   // columns the row's content reached when last drawn
    bool dirty;
    // The comment state the row's line was drawn with coming in; -1 unknown.
    int start_state = -1;
};

extern RowEntry* row_cache;
extern int row_cache_size;
extern int message_row_count;
extern char last_title[256];
extern long last_file_check;
// A message for one more redraw has had that redraw and is still on the message
// line; the next command's redraw takes it away.
extern bool message_until_command;

// The cache entry of a screen row, or null outside the cache.
inline RowEntry* row_entry(int row) {
    return row >= 0 && row < row_cache_size ? &row_cache[row] : nullptr;
}
// Sets an entry to {indent 0, width, dirty} when the row exists.
void reset_row(int row, int width);

// Columns the display may write: the last one belongs to the scroll bar while it is shown.
int drawing_width();
// Writes blanks in the current attribute from the text cursor up to column end - 1.
void clear_to(int end);
// The cell that shows a character of a UTF-8 buffer (Utf8Char::shown): ASCII
// and bytes that are not UTF-8 as their code page 437 glyph, the rest as code points.
inline uint32_t utf8_cell(uint32_t shown) {
    if (shown >= UTF8_BAD_BYTE) return shown - UTF8_BAD_BYTE;
    return shown < 0x80 ? shown : CELL_CODE_POINT | shown;
}
// The cell that shows character c of text: utf8_cell(c.shown), or the grid's
// cell for c.shown with its combining marks.
uint32_t utf8_cluster_cell(const unsigned char* text, const Utf8Char& c);
inline uint32_t utf8_char_cell(const unsigned char* text, const Utf8Char& c) {
    return c.marks ? utf8_cluster_cell(text, c) : utf8_cell(c.shown);
}
// Writes text from the text cursor, dropping what falls at or beyond column end:
// UTF-8 when utf8 is set, else code page 437 bytes; without it, in the current
// buffer's encoding (the text may quote the buffer).
void put_text_to(const char* text, int end, bool utf8);
void put_text_to(const char* text, int end);

// Builds a zero-terminated text in a fixed buffer, cutting what does not fit.
struct TextOut {
    char* out;
    int size;
    int used = 0;
    // With keep, continues the text already in out.
    TextOut(char* out, int size, bool keep = false) : out(out), size(size) {
        if (size <= 0) return;
        if (keep)
            while (used < size - 1 && out[used]) ++used;
        out[used] = 0;
    }
    TextOut& add(const char* text) {
        while (*text && used < size - 1) out[used++] = *text++;
        if (size > 0) out[used] = 0;
        return *this;
    }
    TextOut& add_number(long long value);
    // Two upper-case hexadecimal digits.
    TextOut& add_hex_byte(unsigned value);
    // At least two upper-case hexadecimal digits.
    TextOut& add_hex_code(unsigned value);
};
