// Shared between the undo machinery and the edit primitives.
#pragma once

struct Buffer;
struct UndoRecord;

// record_edit for a buffer that need not be the current one.
UndoRecord* record_edit_in(Buffer* buffer, UndoRecord* group, int type, int n, const unsigned char* bytes);
// delete_chars, returning the number of units it could not delete.
int delete_units(Buffer* buffer, int n, UndoRecord** undo_list, int* result = nullptr);
// File-order number of a buffer's cursor line (through its cache).
int buffer_cursor_line_number(Buffer* buffer);
