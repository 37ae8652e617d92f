// The kill buffer's cut, copy and paste.
#pragma once

// Removes the selected text from the current buffer, copying it into the kill
// buffer first when to_kill is true.
void cut_selection(bool to_kill);
