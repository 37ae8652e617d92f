// The "Search mode" chooser.
#pragma once

// Sets SearchMode from the choice; the value chosen, or -1 when cancelled.
int search_mode_command();
