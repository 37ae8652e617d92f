// The Yes/No confirmation box and the open-mode chooser.
#pragma once

// "prefix question?" in a box titled title; true only for Yes.
bool confirm(const char* title, const char* prefix, const char* question);
// OPEN_TEXT (4), OPEN_BINARY (1), OPEN_HEX (2), or -1 when cancelled.
int choose_open_mode();
// Tests: the chooser back on "Binary".
void reset_open_mode();
