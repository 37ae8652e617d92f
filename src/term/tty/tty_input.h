// Terminal input: a pure parser from the bytes a terminal sends to events.
#pragma once
#include <cstddef>
#include <cstdint>

enum class TtyEventKind {
    none,         // a complete sequence vux does not use (consumed and ignored)
    key,          // code: character 0-127, KEY_UNICODE | code point, or KEY_SPECIAL + key number
    key_release,  // kitty: a key was released (code as for key)
    modifier,     // kitty: a modifier key alone went down or up (pressed, modifier bit)
    mouse,        // SGR mouse report
    paste_start,
    paste_end,
    focus_in,
    focus_out,
    kitty_reply,  // answer to the kitty keyboard query
    device_reply, // primary device attributes answer
};

// Modifier bits as the terminal layer queues them, plus shift for the host's shift state.
constexpr int TTY_SHIFT = 1;
constexpr int TTY_CTRL = 4;
constexpr int TTY_ALT = 8;

struct TtyEvent {
    TtyEventKind kind = TtyEventKind::none;
    int code = 0;
    int modifiers = 0;   // TTY_* bits
    int button = 0;      // mouse: 0 left, 1 middle, 2 right, 64/65 wheel; +32 motion
    int column = 0;      // mouse: 0-based cell
    int row = 0;
    bool pressed = false;  // mouse press (M) or release (m); modifier down or up
};

enum class ParseStatus { event, incomplete, not_a_sequence };

struct ParseResult {
    ParseStatus status;
    size_t length;  // bytes consumed for an event
    TtyEvent event;
};

// Parses the next event from data[0..size). With at_end, no more bytes are
// coming soon (the Esc timeout passed): a lone Esc is the Esc key and an Esc
// before a character gives that character with alt.
ParseResult parse_tty_input(const unsigned char* data, size_t size, bool at_end);
