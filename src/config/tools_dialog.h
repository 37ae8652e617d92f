// The "Edit tools menu" dialog of the options box: one text item per tool slot.
#pragma once
#include "ui/dialog.h"

// select_proc of the options item "Edit tools menu"; rebuilds the Tools menu
// when the dialog closes. Returns -1 (the options box stays open).
int edit_tools_menu(Dialog* parent, MenuItem* item);
// Tests: the dialog back on "Tool 1".
void reset_tools_dialog();
