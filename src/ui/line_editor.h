// The single-line text editor under every prompt and the file selector's name field.
#pragma once
#include "term/keys.h"
#include "ui/prompts.h"

// Called before the editor's own handling (nonzero consumes the key), and with
// key -1 after every key the editor handled itself.
using LineKeyHook = int (*)(KeyCode key, char* buffer, int* length, int* position);
// Called while a button is down (mouse mode); a key to process, or 0 to go on waiting.
using LineMouseHook = int (*)(int column, int row, char* buffer, int* drawn);

// Edits buffer (holding at most max_length bytes) at the text cursor.
// field_width > 0 shows the tail of a longer text as "... " and the last
// field_width - 4 cells; <= 0 means no limit. utf8: the text is UTF-8 (shown,
// moved over and deleted by characters), else 8-bit code page 437 text.
// Returns 13, 10 or 27.
int edit_line(char* buffer, int max_length, int field_width, CharFilter filter, LineKeyHook key_hook,
              bool mouse_mode, LineMouseHook mouse_hook, bool utf8);
