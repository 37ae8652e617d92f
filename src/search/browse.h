// Browse: collecting hits into a browser file and stepping through it.
#pragma once

// Builds the browser file for the text and goes to its first entry.
void browse(const char* text);
// direction +1 next, -1 previous, 0 the current entry; complain alerts
// "No browser file" when none is open.
void browse_step(int direction, bool complain);
// The Browse command: the word under the cursor, or a prompted text.
void browse_command();
