// The key reader: pushed keys, macro record and playback, input_pending.
#pragma once
#include "term/keys.h"

enum MacroState { MACRO_IDLE = 0, MACRO_RECORDING = 1, MACRO_PLAYING = 2, MACRO_FINISHED = 3 };
extern MacroState macro_state;
extern bool busy;

struct KeyRead {
    KeyCode key;
    int shift;
};

// The recorded macro; its keys survive any number of playbacks.
constexpr int MACRO_SIZE = 4096;
extern KeyRead macro_keys[MACRO_SIZE];
extern int macro_length;
extern int macro_position;

constexpr int PUSHED_KEYS = 32;

KeyRead read_key();
void push_key(KeyCode key);
// Queues a key behind the keys already pushed back: keys taken from the
// keyboard ahead of time come back in the order they were typed.
void push_key_last(KeyCode key);
void discard_pushed_keys();
// Whether input waits (a key, pushed keys, a macro or repeat running): after a
// polling loop's wait for it (term_key_ready: until something happens, or at
// most within_ms).
bool input_pending(int within_ms = -1);
// The same now, without waiting: keys typed ahead run without a redraw between them.
// send_frame false: the caller redraws next, so the frame is not sent before.
bool input_queued(bool send_frame = true);
bool macro_playing();
bool macro_recording();
// Stops a playing macro and any repeat (out of memory, "Line too long", abort).
void stop_automation();
void reset_key_reader();
