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
    // term_shift_state's bits.
    int shift_state() const;
    // The window lost the focus: nothing is held any more.
    void lose_focus();
};

// Appends the raw events of a key press, text input or key release; true when
// the keyboard state changed in a way the editor may be waiting for (alt).
bool keyboard_event(const SDL_Event& event, KeyboardState& state, std::vector<RawKey>& out);
