// SDL keyboard events into raw key events, and the keyboard state the editor reads.
#pragma once
#include <SDL.h>

#include <atomic>
#include <vector>

#include "term/input.h"

struct KeyboardState {
    std::atomic<int> mods{0};  // SDL_Keymod of the last keyboard event
    std::atomic<bool> alt_down{false};
    std::atomic<bool> focused{false};
    // A key the layout maps to AltGr is down (from the raw X events), and
    // whether the right alt key now held is that key: then it types, and it
    // neither counts as alt nor opens the menu bar.
    bool level3_down = false;
    bool right_alt_is_altgr = false;
    // term_shift_state's bits.
    int shift_state() const;
    // The window lost the focus: nothing is held any more.
    void lose_focus();
};

// Appends the raw events of a key press, text input or key release (raw X
// events only update the state); true when
// the keyboard state changed in a way the editor may be waiting for (alt).
bool keyboard_event(const SDL_Event& event, KeyboardState& state, std::vector<RawKey>& out);
