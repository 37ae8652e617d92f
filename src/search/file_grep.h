// File grep: the incremental search and replace run over every file that a
// wildcard pattern matches, loading, saving and closing as it goes.
#pragma once
#include <string>

#include "term/keys.h"

void file_grep_command(KeyCode key);

// A grep list is active only during file grep.
bool grep_active();
// The file of the current grep entry ("" outside file grep).
const char* grep_current_name();
// Shows "[name] " of the current grep entry and then text, which may quote the
// current buffer's text. In an 8-bit buffer that text's glyphs go over to UTF-8,
// so that the name shows as its characters too.
void show_grep_message(const std::string& text);
// Opens the grep entry at index; false when aborted or the file could not be
// used (the reason is already shown).
bool open_grep_file(int index);

enum : int { GREP_OPENED = 0, GREP_NO_FILE = 1, GREP_FAILED = 2 };
// Moves to the next (+1) or previous (-1) file of the grep list.
int grep_step(int direction);
void clear_grep_list();
