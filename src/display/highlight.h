// The syntax highlighter as the text window uses it: a drawing pass that
// classifies each byte of a line, and a cheaper scan that only follows the
// block-comment state from line to line.
#pragma once
#include "config/syntax_def.h"
#include "model/line.h"


// Class flags of one byte.
constexpr unsigned CLASS_KEYWORD = 0x01, CLASS_COMMENT = 0x02, CLASS_STRING = 0x04, CLASS_NUMBER = 0x08,
                   CLASS_SYMBOL = 0x10;

// What the drawing pass carries from one byte of a line to the next.
struct Highlight {
    unsigned flags = 0;  // CLASS_* of the byte just classified
    int state = 0;       // comment state: 0 none, 1 or 2 inside a block comment of that kind
    int run = 0;         // bytes left in the current token
    int quote = 0;       // delimiter that opened the current string
    int previous = 0;    // previous byte
    int escaped = 0;     // previous byte, 0 after an escaped escape character
};

// A line begins with the comment flag exactly when it begins inside a block comment.
inline void highlight_start(Highlight& h, int state) {
    h = Highlight{};
    h.state = state;
    h.flags = state ? CLASS_COMMENT : 0;
}

// The escape-aware previous byte of the byte that follows: 0 once an escape
// character inside a string has itself been escaped.
inline int next_escaped(int escaped, int previous, bool in_string, const SyntaxDef* def) {
    return in_string && escaped == def->escape ? 0 : previous;
}

// The part of highlight_byte for a byte that no token's run covers.
void classify_byte(Highlight& h, Line* line, const unsigned char* text, int index, const SyntaxDef* def);

// Classifies byte `index` of the line: updates h.flags, h.state and the line's
// comment_mark. `text` is the line's text, worked out once for all its bytes.
// Inline for the bytes inside a token, which only count down its run.
inline void highlight_byte(Highlight& h, Line* line, const unsigned char* text, int index, const SyntaxDef* def) {
    int previous = h.previous;
    h.previous = text[index];
    h.escaped = next_escaped(h.escaped, previous, h.flags & CLASS_STRING, def);
    if (h.run > 0) {
        if (--h.run > 0) return;
        h.flags &= ~(CLASS_KEYWORD | CLASS_COMMENT | CLASS_STRING | CLASS_NUMBER);
    }
    classify_byte(h, line, text, index, def);
}

// Computes the line's end state from the state at its start (updated in place),
// stores it in end_state and returns whether the stored value changed. Without a
// definition nothing happens and the result is false.
bool scan_line(Line* line, int& state, const SyntaxDef* def);

// Whether the marker starts the text, within `available` bytes; never for an
// empty marker. Without case sensitivity the text is lowered (markers are held
// in lower case).
bool match_marker(const char* marker, const unsigned char* text, int available, bool case_sensitive);
// Whether the run of keyword characters is in the definition's keyword table.
bool is_keyword(const SyntaxDef* def, const unsigned char* text, int length);
// Whether the run is a number: digits (hex digits after the hexmarker) and at
// most one suffix letter L, U, f, l or u at its end. Always false with numbers off.
bool is_number(const SyntaxDef* def, const unsigned char* text, int length);
