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
// What stands in one cell for a control of the text that has no glyph of the code page:
// U+0080-U+009F and the bidirectional marks, embeddings, overrides and isolates, which
// would otherwise reorder or hide the text around them.
constexpr uint32_t SHOWN_FOR_CONTROL = 0xFFFD;
// The code point shown for code point cp of a text: C0 and DEL as their code page 437
// glyphs, the controls above as SHOWN_FOR_CONTROL, anything that is no character too.
uint32_t shown_code_point(uint32_t cp);
// The code point a cell shows (see Cell in screen.h), made safe by shown_code_point;
// 0 for the tail of a wide character; a character's base code point for a cell
// that shows it with combining marks.
uint32_t cell_code_point(uint32_t ch);
// Appends, as UTF-8, the combining marks a cell shows after its base code
// point (nothing for other cells). Only combining marks are written, never a
// control, whatever the grid's store holds; the caller holds the screen lock
// when it paints from another thread.
void append_cell_marks(std::string& out, uint32_t ch);
// Appends the UTF-8 text a cell shows: its code point with the marks that join it
// (nothing for the tail of a wide character).
void append_cell_glyph(std::string& out, uint32_t ch);
