// KeyCode: BIOS-style key codes (scan code high byte, character low byte).
#pragma once
#include <cstdint>

using KeyCode = int;  // 16-bit values; int so that hooks can pass -1

// Raw key events from a host: characters 0-255, or special keys.
constexpr int KEY_SPECIAL = 0x8000;
enum SpecialKey : int {
    VK_PGUP = 0x21, VK_PGDN = 0x22, VK_END = 0x23, VK_HOME = 0x24,
    VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_ENTER = 0x0D,
    VK_F1 = 0x70, VK_F10 = 0x79,
};
// A typed character of U+0080 and above (text input of a host, a key script's string):
// KEY_UNICODE | code point, both as raw event and as KeyCode. Characters below U+0080 and
// the bytes 0x80-0xFF of code page 437 stay plain raw events as before.
constexpr int KEY_UNICODE = 0x1000000;
// The byte a key stands for: its low byte, or 0 for a typed character of U+0080 and
// above, whose low byte is no key of its own (U+010D would read as Enter, U+0161 as 'a').
constexpr int key_byte(KeyCode key) { return (key & KEY_UNICODE) ? 0 : key & 0xFF; }
// A block of pasted text waits to be taken (term/pasted_text.h); raw event and KeyCode.
constexpr int KEY_PASTE = 0x2000000;
// Modifier bits of raw events and of term_shift_state.
constexpr int MOD_SHIFT = 3;
constexpr int MOD_CTRL = 4;
constexpr int MOD_ALT = 8;

// A few KeyCodes that code compares against.
constexpr KeyCode KEY_ESC = 0x011B;
constexpr KeyCode KEY_ENTER = 0x1C0D;
constexpr KeyCode KEY_CTRL_ENTER = 0x1C0A;
constexpr KeyCode KEY_BACKSPACE = 0x0E08;
constexpr KeyCode KEY_TAB = 0x0F09;
constexpr KeyCode KEY_UP = 0x4800;
constexpr KeyCode KEY_DOWN = 0x5000;
constexpr KeyCode KEY_LEFT = 0x4B00;
constexpr KeyCode KEY_RIGHT = 0x4D00;
constexpr KeyCode KEY_HOME = 0x4700;
constexpr KeyCode KEY_END = 0x4F00;
constexpr KeyCode KEY_PGUP = 0x4900;
constexpr KeyCode KEY_PGDN = 0x5100;
constexpr KeyCode KEY_INSERT = 0x5200;
constexpr KeyCode KEY_DELETE = 0x5300;
constexpr KeyCode KEY_CTRL_C = 0x2E03;
constexpr KeyCode KEY_CTRL_G = 0x2207;
constexpr KeyCode KEY_F1 = 0x3B00;
