// Replace with confirmation, started by ctrl+R inside a search.
#pragma once

// Asks for the replacement of string (the previous search string when empty)
// and runs replace_loop; the outcome ("3 replacements done", "No search
// string", ...) is left in the message text, which is empty when there is
// nothing to tell (cancelled, or already reported).
void replace_command(const char* string);
// Replaces matches from the cursor on as the user answers; the number
// replaced, or -1 when a replacement failed (read-only buffer, no memory).
int replace_loop(const char* string, const char* replacement);
