// Incremental search: the Search/replace command, the find routines that
// every search step uses, and the word under the cursor.
#pragma once
#include "term/keys.h"

struct Line;

// Results of the find routines.
enum : int {
    FIND_FOUND = 0,
    FIND_NONE_BACKWARD = 4,
    FIND_NONE_FORWARD = 8,
    FIND_FILE_FAILED = 18,  // a grep file could not be opened: stop without "Search completed"
};

// The Search/replace command.
void search_command(KeyCode key);
// The interactive loop; pressing `key` again searches for the word under the cursor.
void incremental_search(KeyCode key);

// From the cursor towards the end; a match leaves the cursor just after it.
// skip starts one column after the current match's start instead of re-testing it.
int find_forward(const char* string, bool skip);
// From the cursor towards the start; a match leaves the cursor on its first character.
int find_backward(const char* string, bool skip);
// find_forward with the first column tried given: from (line, column) on.
int find_forward_from(const char* string, Line* line, int column);

// The word under or just before the cursor (at most 79 characters) into out,
// which holds 80 bytes; empty when the cursor is not on or after a word.
void word_at_cursor(char* out);

// Puts the current buffer's cursor at (line, index), its wanted column recomputed.
void set_search_cursor(Line* line, int index);
