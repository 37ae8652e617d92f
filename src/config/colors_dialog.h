// The "Colors" dialog and its colour list.
#pragma once

// The Colors command: the dialog's result, -1 when cancelled (it always is:
// every item keeps it open).
int colors_command();
// Tests: the dialog and the list back on their first items.
void reset_colors_dialog();
