// The kill buffer: cut, copy and paste through the buffer named "kill".
#pragma once
#include "edit/cut_paste.h"
#include "loop/commands.h"

struct Buffer;

// Empties the kill buffer unless the previous command ran this same handler,
// in which case the cut appends to what it already holds.
void kill_start(void (*handler)(KeyCode));
// Copies the selection into the emptied kill buffer ("Nothing selected"
// without one).
void copy_selection();
// Inserts the kill buffer's lines at the cursor, replacing a selection.
// reformat_lines: wordwrap reformats after each line, as for typed text.
void paste(bool reformat_lines = true);
// The existing kill buffer, or null; never creates one.
Buffer* find_kill_buffer();
// Marks the kill buffer as holding text of source's encoding (UTF-8, 8-bit, or
// the raw bytes of a binary or hex buffer), which a paste converts from.
void kill_text_from(Buffer* kill, const Buffer* source);
