// Single-line boxes with an optional title and shadow.
#pragma once
#include "term/screen.h"

// Draws the box in UICol; with shadow, blanks in shadow_attr() right of it and below it.
void draw_frame(const char* title, int x, int y, int width, int height, bool shadow);
// 0x80, or 0x00 when UICol already has background 8.
Attr shadow_attr();
// Writes count bytes of text as cells (bytes 128-255 stay code page 437 glyphs).
void put_text(const char* text, int count);
void put_blanks(int count);
bool row_on_screen(int row);
