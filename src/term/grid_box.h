// A message box drawn on the grid, for hosts without boxes of their own.
#pragma once

// Shows the text (lines separated by newlines) in a box captioned "VUX" in the
// middle of the grid, waits for a key and puts back what the box covered.
// Editor thread only.
void grid_message_box(const char* text);
