// The "Screen height" chooser.
#pragma once

// Sets ScreenHeight from the choice and sets the screen and the display up
// again when it changed; the height chosen, or -1 when cancelled.
int screen_height_command();
