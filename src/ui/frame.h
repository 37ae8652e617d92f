// Single-line boxes with an optional title and shadow.
#pragma once
#include "term/screen.h"

// Draws the box in UICol; with shadow, blanks in shadow_attr() right of it and below it.
// The title is UTF-8 when utf8_title is set, else in the current buffer's encoding
// (it may quote the buffer's text).
void draw_frame(const char* title, int x, int y, int width, int height, bool shadow, bool utf8_title = false);
// 0x80, or 0x00 when UICol already has background 8.
Attr shadow_attr();
// Writes count bytes of text as cells (bytes 128-255 stay code page 437 glyphs).
void put_text(const char* text, int count);
void put_blanks(int count);
// Writes UTF-8 text (a file name, a setting, the help) as its characters in at most
// `cells` cells, cut at a character start; bytes that are not UTF-8 keep their code
// page 437 glyphs. Returns the cells written.
int put_utf8_text(const char* text, int length, int cells);
// The cells UTF-8 text takes, and the start of its longest tail that fits in `cells`.
int utf8_text_cells(const char* text, int length);
int utf8_tail_start(const char* text, int length, int cells);
// Writes the UTF-8 text in at most `cells` cells: a longer one as "... " and its
// tail. Returns the cells written.
int put_utf8_fitted(const char* text, int cells);
bool row_on_screen(int row);
