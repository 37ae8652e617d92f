// Keyboard, mouse and timer input: the key queue, translation, mouse snapshot.
#pragma once
#include <atomic>
#include <cstdint>

#include "term/keys.h"

struct RawKey {
    int32_t code;       // character 0-255, or KEY_SPECIAL + key number
    int32_t modifiers;  // MOD_CTRL, MOD_ALT
    // MOD_SHIFT and MOD_CTRL held when the key was pressed, where the host
    // knows: a shift let go before the editor reads the key still counts.
    int32_t held = 0;
};

// Host side. A key pushed into a full queue is lost: a host pushes only while
// term_key_room() is above 0 and otherwise keeps its input unread (a terminal's
// bytes stay with the system) until the editor has read keys.
void term_push_key(int code, int modifiers, int held = 0);
int term_key_room();
// Ends the editor's current wait for input without a key (the mouse or a modifier changed).
void term_wake_editor();
// Live mouse state kept by the host, in pixels; -256,-256 when off the grid.
struct LiveMouse {
    std::atomic<int> x{-256}, y{-256}, buttons{0};
    // Buttons pressed since the editor's last poll: a click whose press and
    // release fall between two polls still counts once.
    std::atomic<int> pressed{0};
    // Wheel notches since the editor's last poll: positive away from the user (up).
    std::atomic<int> wheel{0};
    // Middle-button presses since the editor's last poll (the window host's:
    // on X they paste the primary selection). Not a button of `buttons`, so
    // every loop that follows the buttons goes on as before.
    std::atomic<int> middle{0};
};
extern LiveMouse live_mouse;

// The editor's mouse snapshot (only term_poll_mouse updates it).
extern int mouse_column, mouse_row, mouse_buttons, mouse_scale;
// Wheel notches the last poll found (positive up); whoever acts on them sets it to 0.
extern int mouse_wheel;
// Whether the last poll found a middle-button press; whoever acts on it sets it false.
extern bool mouse_middle;

KeyCode term_get_key();
// RawKey::held of the key term_get_key returned last.
int term_key_held();
// A polling loop's check for a key: sends the frame, then waits until input
// comes (a key, or the host's wake-up for the mouse, a modifier key, a resize),
// or at most within_ms when that is 0 or more (a loop that steps on a timer:
// a drag that scrolls, an arrow held). A loop that keeps finding none lets the
// host feed input.
bool term_key_ready(int within_ms = -1);
// Whether a key is queued now: sends the frame, never waits (a loop that
// keeps finding none with nothing drawn lets the host feed input too).
// send_frame false: the caller is about to draw anew, the frame waits for that.
bool term_key_queued(bool send_frame = true);
void term_flush_keys();
int term_shift_state();
bool term_poll_mouse();
bool term_mouse_changed(int* column = nullptr, int* row = nullptr);
bool term_wait_click(bool want_press);
void term_move_pointer(int col, int row);
void term_set_mouse_scale(int n);
long term_clock();
void term_delay(int ms);

// Translation of a raw event into a KeyCode.
KeyCode translate_key(int code, int modifiers);
// Waits up to ms (without end when negative) for the input event; true when a
// key is queued. Before it waits with nothing queued, the host may feed input
// (Host::editor_waiting).
bool wait_input_event(int ms);
// Number of queued raw events.
int queued_keys();
// Tests: empties the queue and resets the mouse snapshot and clock.
void reset_input();
