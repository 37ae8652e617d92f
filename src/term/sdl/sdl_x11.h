// What the window host asks of X11 directly, where SDL has no call for it:
// losing the display, size increments, the keyboard's AltGr key and reading
// selections of any size. Every call does nothing (or answers false) when the
// window is not an X11 window.
#pragma once
#include <SDL.h>

#include <string>

namespace x11 {

// Remembers the window's X display and window; true for an X11 window.
bool attach(SDL_Window* window);
// From now on a broken connection to the display calls lost() (which must not return).
void on_display_lost(void (*lost)());
// Size hints so that the window manager resizes in whole cells: base size 0,
// increments of one cell, at least min_cols x min_rows cells.
void set_size_hints(int cell_w, int cell_h, int min_cols, int min_rows);
// Whether the raw key event (an SDL_SYSWMEVENT) presses or releases a key the
// layout maps to ISO_Level3_Shift or Mode_switch (AltGr). pressed tells which.
bool is_altgr_event(const SDL_SysWMmsg& msg, bool& pressed);
// The owner of CLIPBOARD (or PRIMARY) now, 0 when none.
unsigned long selection_owner(bool primary);
// Reads a selection on a connection of its own, large ones (INCR) included,
// giving up when its owner sends nothing for a while. UTF-8, else Latin-1 text.
bool read_selection(bool primary, std::string& text);

}  // namespace x11
