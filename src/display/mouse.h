// The mouse over the text window, the top row and the scroll bar.
#pragma once

// Follows the mouse until something else needs attention: a CommandId to run,
// -1 when nothing was done, -2 when something was done but no command follows.
int mouse_in_text();
