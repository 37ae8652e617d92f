/*
 * Supplies each key from the first source that has one: a playing macro, then the pushed-back
 * keys, then the terminal. A macro being recorded stores keys from the last two sources on their
 * way out. The pending and queued checks count a macro, a repeat, pushed keys or the busy flag as
 * input, and ask the terminal only when none of these applies.
 */
#include "loop/key_reader.h"

#include <cstring>

#include "loop/loop_state.h"
#include "term/input.h"
#include "ui/prompts.h"

MacroState macro_state = MACRO_IDLE;
bool busy = false;

namespace {
KeyCode pushed[PUSHED_KEYS];
int pushed_count = 0;
}  // namespace

KeyRead read_key() {
    if (macro_state == MACRO_FINISHED) macro_state = MACRO_IDLE;
    if (macro_state == MACRO_PLAYING) {
        if (macro_position < macro_length) {
            KeyRead played = macro_keys[macro_position++];
            // The last key leaves the state at finished, not idle, so macro_playing() still holds
            // while that key's command runs.
            if (macro_position >= macro_length) macro_state = MACRO_FINISHED;
            return played;
        }
        macro_state = MACRO_IDLE;
    }
    KeyRead read;
    if (pushed_count > 0) {
        // Pushed keys carry no shift state, so they read as unshifted.
        read = {pushed[0], 0};
        --pushed_count;
        std::memmove(pushed, pushed + 1, pushed_count * sizeof pushed[0]);
    } else {
        read.key = term_get_key();
        read.shift = term_shift_state() | term_key_held();
    }
    if (macro_state == MACRO_RECORDING) {
        if (macro_length < MACRO_SIZE) {
            macro_keys[macro_length++] = read;
        } else {
            // The key that did not fit is still returned, and the 4096 stored keys remain
            // playable.
            macro_state = MACRO_IDLE;
            term_flush_keys();
            alert("Macro too long");
        }
    }
    return read;
}

// Puts the key in front: after pushing A, then B, reads give B, then A. A full queue drops the new
// key silently.
void push_key(KeyCode key) {
    if (pushed_count >= PUSHED_KEYS) return;
    std::memmove(pushed + 1, pushed, pushed_count * sizeof pushed[0]);
    pushed[0] = key;
    ++pushed_count;
}

void push_key_last(KeyCode key) {
    if (pushed_count < PUSHED_KEYS) pushed[pushed_count++] = key;
}

void discard_pushed_keys() { pushed_count = 0; }

bool input_pending(int within_ms) {
    if (macro_playing() || busy || repeat_count != 0 || pushed_count > 0) return true;
    return term_key_ready(within_ms);
}

bool input_queued(bool send_frame) {
    if (macro_playing() || busy || repeat_count != 0 || pushed_count > 0) return true;
    return term_key_queued(send_frame);
}

bool macro_playing() { return macro_state == MACRO_PLAYING || macro_state == MACRO_FINISHED; }

bool macro_recording() { return macro_state == MACRO_RECORDING; }

void stop_automation() {
    repeat_count = 0;
    macro_state = MACRO_IDLE;
}

void reset_key_reader() {
    macro_state = MACRO_IDLE;
    macro_length = 0;
    macro_position = 0;
    pushed_count = 0;
    busy = false;
}
