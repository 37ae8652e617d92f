// UTF-8 text: validation, decoding, cell widths and character (grapheme
// cluster) boundaries. Unicode properties come from utf8proc; runs of ASCII
// take a path of their own, so plain text costs no table look-ups.
#pragma once
#include <cstddef>
#include <cstdint>

// Checks a byte stream in pieces: a sequence may be split between two feeds.
// Over-long forms, surrogates and code points above U+10FFFF are invalid.
struct Utf8Check {
    bool valid = true;
    uint8_t need = 0;          // continuation bytes still to come
    uint8_t low = 0x80, high = 0xBF;  // range of the next continuation byte
    void feed(const unsigned char* p, size_t n);
    // True when everything fed was valid and no sequence is left open.
    bool complete() const { return valid && need == 0; }
};
bool utf8_valid(const unsigned char* p, size_t n);
// The bidirectional marks, embeddings, overrides and isolates: shown as a
// visible glyph, since they would otherwise reorder or hide the text around them.
bool is_bidi_control(uint32_t cp);

// A byte that does not start a valid sequence at its place decodes as
// UTF8_BAD_BYTE + the byte, one byte long.
constexpr uint32_t UTF8_BAD_BYTE = 0x110000;
// Decodes the code point at text[index] (index < length); returns its length.
int utf8_decode(const unsigned char* text, int length, int index, uint32_t& cp);
// Writes cp as UTF-8 into out (4 bytes room); returns the length.
int utf8_encode(uint32_t cp, unsigned char* out);

// One character of a line: bytes [start, end), the code point a cell shows,
// and the cells it takes (a tab's width is left to the caller: 1 here).
// With marks, combining marks that have no precomposed form with it follow
// shown; utf8_cell_points gives them.
struct Utf8Char {
    int start, end;
    uint32_t shown;
    int width;
    bool marks = false;
};
// The character starting at index (a character start, index < length).
Utf8Char utf8_char_at(const unsigned char* text, int length, int index);
// The code points a cell shows for character c of text: c.shown, then its
// combining marks (nonspacing and enclosing ones; variation selectors and
// other joiners are left out). Returns how many were written to out (at most room).
int utf8_cell_points(const unsigned char* text, const Utf8Char& c, uint32_t* out, int room);
// A combining mark that a cell shows after the character it joins.
bool is_shown_mark(uint32_t cp);
// The start of the character after / before the one at index.
int utf8_next_char(const unsigned char* text, int length, int index);
int utf8_prev_char(const unsigned char* text, int length, int index);
// The start of the character that holds byte index (index itself when it starts one).
int utf8_char_start(const unsigned char* text, int length, int index);
// Cell column of byte index (a character start) with the given tab size.
int utf8_column(const unsigned char* text, int length, int index, int tab);
// Walks whole characters from the character start pos (at cell column
// column) while pos < until, moving both on.
void utf8_advance(const unsigned char* text, int length, int& pos, int& column, int until, int tab);
// Walks whole characters from the character start pos (at cell column column)
// while they end at or before cell column target: pos stops at the first
// character that reaches past target (a tab or a wide character may start
// before it), or at the end of the line.
void utf8_skip_to_column(const unsigned char* text, int length, int& pos, int& column, int target, int tab);
// The start of the character under cell column `column` (the end when the line
// is shorter); `found_column` gets that character's column.
int utf8_index_for_column(const unsigned char* text, int length, int column, int tab, int* found_column = nullptr);

// Unicode character tests and case mappings (simple, one code point to one).
int utf8_cell_width(uint32_t cp);
bool is_unicode_word_char(uint32_t cp);
bool is_unicode_letter(uint32_t cp);
uint32_t unicode_lower(uint32_t cp);
uint32_t unicode_upper(uint32_t cp);
// Simple case folding: the same value for the upper and lower forms of a letter.
uint32_t unicode_fold(uint32_t cp);
// Whether zero-terminated UTF-8 text starts with prefix, ignoring case (simple
// folding code point by code point; a byte that is not UTF-8 matches only itself).
bool utf8_starts_with_nocase(const char* text, const char* prefix);
