// The edit primitives: every change to a buffer's text goes through these.
// Each acts on the given buffer (the current one) at its cursor, keeps the line
// links, folds, caches and the modified flag right, and logs what it did into
// the newest group of undo_list (the address of a list head; null records
// nothing). They report their own failures and change nothing when they fail.
#pragma once

struct Buffer;
struct Line;
struct UndoRecord;

// Inserts n bytes at the cursor and moves the cursor after them.
bool insert_text(Buffer* buffer, const unsigned char* bytes, int n, UndoRecord** undo_list);
bool insert_text(Buffer* buffer, const char* bytes, int n, UndoRecord** undo_list);
// Links a copy of `line` (text and tag) directly above the cursor line.
bool insert_line_copy(Buffer* buffer, const Line* line, UndoRecord** undo_list);
// Cuts the cursor line at the cursor; the cursor goes to the start of the new line.
bool split_line(Buffer* buffer, UndoRecord** undo_list);
// Deletes n units forward (a line break is one unit, joining the next line).
// Returns the first byte removed by the last in-line pass, -1 after a join or
// when it stopped at the end of the buffer, 0 for n <= 0.
int delete_chars(Buffer* buffer, int n, UndoRecord** undo_list);
// Removes the cursor line (only its text when it is the last line).
bool delete_line(Buffer* buffer, UndoRecord** undo_list);
// The units delete_chars takes to remove the character at the cursor of the
// current buffer: its bytes, or 1 for the line end.
int char_bytes_at_cursor(const Buffer* buffer);
// Moves the current buffer's cursor back n units, opening folds above it.
void move_back(int n);

// Display column of byte index i of a line by the tab rules of `buffer`.
int buffer_display_column(const Buffer* buffer, const Line* line, int index);
