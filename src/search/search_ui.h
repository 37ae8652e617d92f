// Screen and key helpers shared by the search and replace loops.
#pragma once
#include "loop/key_reader.h"

// Writes a hint into the bottom border of the message box, `offset` columns
// from the right edge (one more while the scroll bar is shown).
void draw_search_hint(const char* text, int offset);
// Brings the text window up to date around the cursor.
void update_search_screen();
// Waits for the mouse buttons to be up, then for a key or a press with busy
// lowered: a left press reads as Enter, a right press as Esc, and Enter held
// with ctrl as ctrl+Enter (character 10).
KeyRead wait_search_key();

// Lowers busy for prompts and alerts, which wait for input themselves.
struct BusyLowered {
    bool saved;
    BusyLowered() : saved(busy) { busy = false; }
    ~BusyLowered() { busy = saved; }
    BusyLowered(const BusyLowered&) = delete;
    BusyLowered& operator=(const BusyLowered&) = delete;
};
