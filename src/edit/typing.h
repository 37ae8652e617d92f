// Typing, deletion and small edits.
#pragma once

#include "term/keys.h"

struct Buffer;

// The bytes a typed key puts into buffer (out holds 4): a character above
// U+007F as UTF-8 in a UTF-8 buffer and as its code page 437 byte in an 8-bit
// one, where a character without such a glyph is refused (0, with a message).
int typed_bytes(const Buffer* buffer, KeyCode key, unsigned char* out);
// The same for text in the given encoding (a prompt's field).
int typed_bytes(bool utf8, KeyCode key, unsigned char* out);

// A position stored by Remember position: a file name and a line > 0.
bool position_remembered();
// Forgets the stored position (tests).
void reset_remembered_position();

// True when indentation is made of tab characters, false for blanks.
bool use_real_tabs(const Buffer* buffer);
// Inserts `columns` columns of indentation at the cursor of the current
// buffer: tabs per tab stop in real-tab mode, then blanks (at most 80).
bool insert_indentation(int columns);
// Inserts up to 80 blanks at the cursor of the current buffer.
bool insert_blanks(int count);
// Shifts every selected line right by n columns (n > 0) or left by -n.
void block_shift(int n);
