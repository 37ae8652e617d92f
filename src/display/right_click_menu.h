// The popup of commands offered by a right click in the text.
#pragma once

// Builds the popup from the RightMenu slots whose commands are available at the
// cursor and runs it at the pointer; the CommandId chosen, or -1 (nothing shown
// when no slot's command is available).
int right_click_popup();
