// The window host's key mapping as pure functions over SDL's key and modifier
// numbers, so that it is tested without a display. sdl_keys.cpp checks the
// numbers below against SDL's own headers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "term/input.h"

namespace sdlkey {

// SDL_Keycode values (SDL_SCANCODE_TO_KEYCODE is scan code | 1 << 30).
constexpr int SCAN = 1 << 30;
constexpr int RETURN = '\r', ESCAPE = 27, BACKSPACE = 8, TAB = 9, SPACE = ' ', DELETE = 127;
constexpr int F1 = SCAN | 58, F10 = SCAN | 67, INSERT = SCAN | 73, HOME = SCAN | 74, PAGEUP = SCAN | 75,
              END = SCAN | 77, PAGEDOWN = SCAN | 78, RIGHT = SCAN | 79, LEFT = SCAN | 80, DOWN = SCAN | 81,
              UP = SCAN | 82, KP_ENTER = SCAN | 88, KP_1 = SCAN | 89, KP_9 = SCAN | 97, KP_0 = SCAN | 98,
              KP_PERIOD = SCAN | 99, LCTRL = SCAN | 224, LSHIFT = SCAN | 225, LALT = SCAN | 226,
              RCTRL = SCAN | 228, RSHIFT = SCAN | 229, RALT = SCAN | 230, MODE = SCAN | 257;

// SDL_Keymod bits.
constexpr int LSHIFT_MOD = 0x0001, RSHIFT_MOD = 0x0002, LCTRL_MOD = 0x0040, RCTRL_MOD = 0x0080,
              LALT_MOD = 0x0100, RALT_MOD = 0x0200, NUM_MOD = 0x1000, MODE_MOD = 0x4000;
constexpr int SHIFT_MODS = LSHIFT_MOD | RSHIFT_MOD, CTRL_MODS = LCTRL_MOD | RCTRL_MOD,
              ALT_MODS = LALT_MOD | RALT_MOD;

}  // namespace sdlkey

// The raw event a key press gives by itself: the 21 special keys, Esc,
// Backspace and Tab, and characters typed with ctrl or alt (which SDL gives
// as key events without text). False when the key gives nothing here (its
// character comes as text input, or it gives nothing at all).
bool map_key_down(int key, int mods, RawKey& out);

// Whether text input counts with these modifiers: not while ctrl or alt is
// held, except AltGr (mode switch, or right alt together with ctrl).
bool text_counts(int mods);

// Text input (UTF-8) as raw character events: ASCII as itself, every other
// character as KEY_UNICODE | code point; line ends are dropped. An invalid byte
// counts as the Latin-1 character of its number.
void map_text(const char* utf8, std::vector<RawKey>& out);
// A file name as typed keys that give back its very bytes: its UTF-8
// characters as above, a byte outside UTF-8 as that byte.
void map_name(const char* name, std::vector<RawKey>& out);

bool is_utf8(const char* bytes, size_t length);
// Editor text for the desktop (title, message boxes, clipboard): UTF-8 text
// stays as it is, other text is read as code page 437.
std::string bytes_to_utf8(const char* bytes, size_t length);
// Clipboard text leaves vux with LF line ends.
std::string clipboard_out(const char* bytes, size_t length);
// Message box text: tabs expanded to blanks (the box draws a tab as a glyph).
std::string message_text(const char* bytes, size_t length);

// Keyboard state as term_shift_state reports it: 3 shift, 4 ctrl, 8 alt
// (alt_down from the alt keys' own down and up events); 0 without focus.
int shift_bits(int mods, bool alt_down, bool focused);
