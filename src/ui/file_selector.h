// The file selector: a name field above a list of the directory it points into.
#pragma once
#include "term/keys.h"

// 13 (Enter), 10 (ctrl+Enter) or 27 (cancelled). buffer holds at least 256
// bytes: the default path on entry, the chosen path on return.
int select_file(const char* title, char* buffer);
// Re-lists when the typed directory changed and highlights the typed name.
void refresh_file_list(const char* typed);
// The name field's key hook and mouse hook.
int file_list_key(KeyCode key, char* buffer, int* length, int* position);
int file_list_mouse(int column, int row, char* buffer, int* drawn);

// Tests: the list, its geometry and the remembered directory back to the start.
void reset_file_selector();
// Tests: the listed paths and the highlight (-1 for none).
int file_list_count();
const char* file_list_entry(int index);
int file_list_highlight();
