// Code page 437: the glyphs every host shows for the bytes 0-255 of a cell.
#pragma once
#include <cstdint>
#include <string>

// The Unicode code point drawn for byte b (0 is drawn as a blank).
uint32_t cp437_to_unicode(uint8_t b);
// The byte whose glyph is code point cp; code points below 128 are themselves; -1 when none.
int unicode_to_cp437(uint32_t cp);
// Appends code point cp to out as UTF-8.
void utf8_append(std::string& out, uint32_t cp);
// The UTF-8 text a cell character shows: bytes as their glyph, 256 and above as themselves.
// The code point a cell shows (see Cell in screen.h); 0 for the tail of a wide character.
uint32_t cell_code_point(uint32_t ch);
void append_cell_glyph(std::string& out, uint32_t ch);
