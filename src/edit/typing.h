// Typing, deletion and small edits.
#pragma once

struct Buffer;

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
