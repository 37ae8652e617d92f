// The "Configuration Options" dialog and the setting items the option dialogs
// are built from. An item's value points at the setting it edits.
#pragma once
#include "ui/dialog.h"

// The Options command: the dialog's result, -1 when cancelled (it always is:
// every item keeps it open).
int options_command();
// Tests: every option dialog back on its first item.
void reset_options_dialog();

// Item kinds. Toggle: value is an int* (-1/0). Number: an int* clamped to
// 0...256. Text: a char[EXT_LIST_SIZE], edited 64 characters at a time.
int select_toggle(Dialog* dialog, MenuItem* item);
void draw_toggle(int width, Dialog* dialog, MenuItem* item);
int select_number(Dialog* dialog, MenuItem* item);
void draw_number(int width, Dialog* dialog, MenuItem* item);
int select_text(Dialog* dialog, MenuItem* item);
void draw_text(int width, Dialog* dialog, MenuItem* item);

// Writes label, ": " and as much of shown as fits, then blanks up to width.
void draw_labelled(int width, const char* label, const char* shown);
// Waits until no mouse button is down, so the click that chose an item does not
// act again in the dialog under it.
void wait_mouse_released();
