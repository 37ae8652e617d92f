// The options items that store commands for the mouse: the right-click menu
// editor and the double-click function.
#pragma once
#include "ui/dialog.h"

// Item procedures for a stored CommandId (value is an int*): choosing runs the
// command picker; drawing shows label, ": " and the command's name.
int pick_command_item(Dialog* dialog, MenuItem* item);
void draw_command_item(int width, Dialog* dialog, MenuItem* item);
// select_proc of "Edit right click menu": edits the 16 RightMenu slots.
int edit_popup_menu(Dialog* parent, MenuItem* item);
// Tests: the editor back on "Function 1".
void reset_popup_editor();
// The command-list name of a CommandId; "" when the list has none.
const char* command_list_name(int id);
