// The help buffer: the built-in help text as a read-only, folded buffer "help".
#pragma once

// The whole help text, lines separated by newlines (the last line ends with one).
const char* help_text();
// The "HELP!" command: switches to the help buffer, building it when it is not open.
void help_command();
