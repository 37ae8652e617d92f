/*
 * Turns the bytes a terminal sends into events, one per call, and keeps no state between calls.
 * parse_tty_input chooses by the first byte: an ESC goes to escape, which hands on to csi, ss3 or
 * skip_string; ASCII goes to byte_key and the rest to utf8_key. csi finds the end of its sequence,
 * has parse_params read the numbers, and picks a decoder by the final byte. The caller drops the
 * returned length after an event, and after incomplete calls again from the same first byte with
 * more input or with at_end set.
 */
#include "term/tty/tty_input.h"

#include <algorithm>

#include "term/keys.h"
#include "util/utf8.h"

namespace {

constexpr size_t MAX_SEQUENCE = 128;  // longer "sequences" are junk and are skipped

ParseResult event(size_t length, TtyEvent e) { return {ParseStatus::event, length, e}; }
// An event of kind none still has its length, so the caller consumes the bytes and goes on.
ParseResult ignored(size_t length) { return {ParseStatus::event, length, TtyEvent{}}; }
ParseResult incomplete() { return {ParseStatus::incomplete, 0, TtyEvent{}}; }
// The length is 0 here: the caller has to step over the bad byte itself, or the next call meets it
// again.
ParseResult not_a_sequence() { return {ParseStatus::not_a_sequence, 0, TtyEvent{}}; }

TtyEvent key(int code, int modifiers) {
    TtyEvent e;
    e.kind = TtyEventKind::key;
    e.code = code;
    e.modifiers = modifiers;
    return e;
}

TtyEvent special(int vk, int modifiers) { return key(KEY_SPECIAL + vk, modifiers); }

// xterm modifier parameter (1 + bits: shift 1, alt 2, ctrl 4, meta 8/32).
int xterm_modifiers(int param) {
    // A missing parameter arrives as 1, which means no modifiers. 6 gives bits 5, shift and ctrl.
    if (param < 2) return 0;
    int bits = param - 1;
    int m = 0;
    if (bits & 1) m |= TTY_SHIFT;
    if (bits & (2 | 8 | 32)) m |= TTY_ALT;
    if (bits & 4) m |= TTY_CTRL;
    return m;
}

// A single byte as the keyboard sends it in raw mode.
ParseResult byte_key(unsigned char b) {
    switch (b) {
        case 13: return event(1, special(VK_ENTER, 0));
        case 10: return ignored(1);  // ctrl+J never reaches the editor
        case 0: return ignored(1);
        case 127: return event(1, key(8, 0));  // the Backspace key sends DEL
        case 8:
        case 9: return event(1, key(b, 0));
        // Control bytes keep their value and gain the ctrl bit, so ctrl+A is code 1, the same as
        // codepoint_key gives. Shift is not reported, as the byte alone does not tell it.
        default: return event(1, key(b, b < 32 ? TTY_CTRL : 0));
    }
}

// A typed character from U+0080 on, sent as UTF-8. A C1 control gives nothing; a byte
// that begins no valid sequence is not a sequence (the reader drops it).
ParseResult utf8_key(const unsigned char* d, size_t size, bool at_end) {
    int n = static_cast<int>(std::min(size, size_t{4}));
    uint32_t cp;
    int length = utf8_decode(d, n, 0, cp);
    if (cp >= UTF8_BAD_BYTE) {
        Utf8Check check;  // the start of a character whose rest has not come yet?
        check.feed(d, static_cast<size_t>(n));
        // Waiting makes sense only while the bytes so far are a valid beginning. With at_end the
        // rest is not coming, and the beginning counts as a bad byte.
        return check.valid && check.need && !at_end ? incomplete() : not_a_sequence();
    }
    if (cp < 0xA0) return ignored(static_cast<size_t>(length));
    return event(static_cast<size_t>(length), key(KEY_UNICODE | static_cast<int>(cp), 0));
}

// Terminated strings: OSC and DCS replies end at BEL or ST (ESC \).
ParseResult skip_string(const unsigned char* d, size_t size, bool at_end) {
    for (size_t i = 2; i < size && i < MAX_SEQUENCE; ++i) {
        if (d[i] == 7) return ignored(i + 1);
        if (d[i] == 0x1b) {
            // An ESC as the last byte may be the first half of ST. At the end of input the string
            // is dropped up to it and the ESC is left for the next call.
            if (i + 1 >= size) return at_end ? ignored(i) : incomplete();
            // An ESC without a backslash after it starts something new, so only the string before
            // it is consumed.
            return ignored(d[i + 1] == '\\' ? i + 2 : i);
        }
    }
    if (size >= MAX_SEQUENCE) return ignored(MAX_SEQUENCE);
    // Without a terminator the two bytes were typed: Esc ] becomes alt+]. What follows them is
    // parsed by later calls.
    return at_end ? event(2, key(d[1], TTY_ALT)) : incomplete();
}

struct Params {
    int values[8][3] = {};  // up to 8 parameters, each with up to 3 ':' sub-values
    int count = 0;
    // Index of the last sub-value given for each parameter, 0 when it had no ':'. It tells an
    // omitted sub-value from one that was sent.
    int sub[8] = {};
};

// Omitted values stay 0. "97:65;2:3" gives values[0] = {97, 65, 0}, values[1] = {2, 3, 0}, sub = 1
// for both and count 2.
void parse_params(const unsigned char* p, size_t n, Params& out) {
    out = Params{};
    int index = 0, sub = 0;
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = p[i];
        if (c >= '0' && c <= '9') {
            int& v = out.values[index][sub];
            // The test comes before the multiplication, so a value stays below 10000000 and cannot
            // overflow however many digits are sent.
            if (v < 1000000) v = v * 10 + (c - '0');
            any = true;
        } else if (c == ':') {
            if (sub < 2) ++sub;
        } else if (c == ';') {
            out.sub[index] = sub;
            // Parameters past the eighth stay in the last slot, which keeps the index inside the
            // arrays.
            if (index < 7) ++index;
            sub = 0;
            any = true;
        }
    }
    out.sub[index] = sub;
    out.count = any ? index + 1 : 0;
}

// An explicit 0 counts as missing and gives the fallback too.
int param(const Params& p, int i, int fallback) {
    return i < p.count && p.values[i][0] ? p.values[i][0] : fallback;
}

// A key given by its Unicode code point (CSI u and modifyOtherKeys).
TtyEvent codepoint_key(int cp, int shifted, int modifiers) {
    switch (cp) {
        case 13: return special(VK_ENTER, modifiers);
        case 9: return key(9, modifiers);
        case 27: return key(27, modifiers);
        // Plain Backspace becomes 8, as in byte_key; only ctrl+Backspace keeps 127.
        case 127: return key(modifiers & TTY_CTRL ? 127 : 8, modifiers);
        case 8: return key(8, modifiers);
    }
    // Keypad keys of the kitty protocol.
    if (cp >= 57399 && cp <= 57408) return codepoint_key('0' + cp - 57399, 0, modifiers);
    static const struct {
        int cp;
        int vk;
        int ch;
    } keypad[] = {{57409, 0, '.'},    {57410, 0, '/'},       {57411, 0, '*'},       {57412, 0, '-'},
                  {57413, 0, '+'},    {57414, VK_ENTER, 0},  {57415, 0, '='},       {57416, 0, ','},
                  {57417, VK_LEFT, 0}, {57418, VK_RIGHT, 0}, {57419, VK_UP, 0},     {57420, VK_DOWN, 0},
                  {57421, VK_PGUP, 0}, {57422, VK_PGDN, 0},  {57423, VK_HOME, 0},   {57424, VK_END, 0},
                  {57425, VK_INSERT, 0}, {57426, VK_DELETE, 0}};
    // A vk of 0 marks an entry that is a character. These return before the shift and ctrl steps
    // below, so the modifiers are passed on but do not change the code.
    for (const auto& k : keypad)
        if (k.cp == cp) return k.vk ? special(k.vk, modifiers) : key(k.ch, modifiers);
    // The shifted code the terminal reports is preferred, since it follows the keyboard layout.
    // Without it only a to z can be raised.
    if ((modifiers & TTY_SHIFT) && shifted > 0) cp = shifted;
    else if ((modifiers & TTY_SHIFT) && cp >= 'a' && cp <= 'z') cp -= 32;
    if (modifiers & TTY_CTRL) {
        // Folds case, so that ctrl+shift+A, which is 'A' by now, gives 1 just as ctrl+A does.
        int lower = cp | 0x20;
        // ctrl+M and ctrl+J give nothing: 13 and 10 never reach the queue as characters.
        if (lower == 'm' || lower == 'j') return TtyEvent{};
        if (lower >= 'a' && lower <= 'z') return key(lower - 'a' + 1, modifiers);
        switch (cp) {
            case '[': return key(27, modifiers);
            case '\\': return key(28, modifiers);
            case ']': return key(29, modifiers);
            case '^': return key(30, modifiers);
            case '_': return key(31, modifiers);
        }
    }
    TtyEvent none;
    // Tested last, so that a shifted code from the terminal is checked as well. A missing code is
    // 0 and ends here.
    if (cp < 32 || (cp >= 127 && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return none;
    return key(cp < 128 ? cp : KEY_UNICODE | cp, modifiers);
}

// Kitty reports modifier keys themselves (flag 8): these are their numbers.
int kitty_modifier_bit(int cp) {
    switch (cp) {
        case 57441: case 57447: return TTY_SHIFT;
        case 57442: case 57448: return TTY_CTRL;
        case 57443: case 57449: return TTY_ALT;
        default: return -1;
    }
}

// The form is CSI code:shifted ; modifiers:kind u. ESC [97:65;2u gives cp 97, shifted 65 and
// shift, hence the key 'A' with the shift bit.
ParseResult csi_u(size_t length, const Params& p) {
    int cp = param(p, 0, 0);
    int shifted = p.values[0][1];
    int modifiers = xterm_modifiers(param(p, 1, 1));
    int kind = p.count > 1 && p.sub[1] >= 1 ? p.values[1][1] : 1;  // 1 press, 2 repeat, 3 release
    int bit = kitty_modifier_bit(cp);
    if (bit > 0) {
        TtyEvent e;
        e.kind = TtyEventKind::modifier;
        e.code = bit;
        e.pressed = kind != 3;
        e.modifiers = modifiers;
        return event(length, e);
    }
    // These lie in the private use area, which codepoint_key would let through as characters. The
    // keypad numbers are excepted because it translates them.
    if (cp >= 57344 && cp <= 63743 && !(cp >= 57399 && cp <= 57426)) return ignored(length);  // other functional keys
    TtyEvent e = codepoint_key(cp, shifted, modifiers);
    // A repeat stays an ordinary key. An event of kind none must stay none on release, hence the
    // test of the kind.
    if (e.kind == TtyEventKind::key && kind == 3) e.kind = TtyEventKind::key_release;
    return event(length, e);
}

// The form is CSI number ; modifiers:kind ~. ESC [3;5~ is Delete with ctrl: 5 - 1 leaves bit 4.
ParseResult tilde_key(size_t length, const Params& p) {
    int number = param(p, 0, 0);
    int modifiers = xterm_modifiers(param(p, 1, 1));
    bool release = p.count > 1 && p.sub[1] >= 1 && p.values[1][1] == 3;
    int vk = 0;
    switch (number) {
        case 1: case 7: vk = VK_HOME; break;
        case 2: vk = VK_INSERT; break;
        case 3: vk = VK_DELETE; break;
        case 4: case 8: vk = VK_END; break;
        case 5: vk = VK_PGUP; break;
        case 6: vk = VK_PGDN; break;
        case 11: case 12: case 13: case 14: case 15: vk = VK_F1 + number - 11; break;
        // The numbering skips 16, so F6 starts again from 17: 18 gives VK_F1 + 6, which is F7.
        case 17: case 18: case 19: case 20: case 21: vk = VK_F1 + 5 + number - 17; break;
        // No paste mode is kept here: bytes between the two markers that are passed to this parser
        // come out as ordinary keys.
        case 200: { TtyEvent e; e.kind = TtyEventKind::paste_start; return event(length, e); }
        case 201: { TtyEvent e; e.kind = TtyEventKind::paste_end; return event(length, e); }
        case 27:  // modifyOtherKeys: CSI 27 ; modifiers ; code ~
            // The character is the third parameter: ESC [27;5;97~ is ctrl+A, code 1.
            return event(length, codepoint_key(param(p, 2, 0), 0, xterm_modifiers(param(p, 1, 1))));
        default: return ignored(length);
    }
    TtyEvent e = special(vk, modifiers);
    if (release) e.kind = TtyEventKind::key_release;
    return event(length, e);
}

// The first parameter is not used; modifiers are in the second. ESC [1;5C is Right with ctrl, and
// ESC [C falls back to no modifiers.
ParseResult letter_key(size_t length, unsigned char final, const Params& p) {
    int modifiers = xterm_modifiers(param(p, 1, 1));
    bool release = p.count > 1 && p.sub[1] >= 1 && p.values[1][1] == 3;
    int vk = 0;
    switch (final) {
        case 'A': vk = VK_UP; break;
        case 'B': vk = VK_DOWN; break;
        case 'C': vk = VK_RIGHT; break;
        case 'D': vk = VK_LEFT; break;
        case 'H': vk = VK_HOME; break;
        case 'F': vk = VK_END; break;
        case 'P': vk = VK_F1; break;
        case 'Q': vk = VK_F1 + 1; break;
        case 'R': vk = VK_F1 + 2; break;
        case 'S': vk = VK_F1 + 3; break;
        // Shift+Tab has a sequence of its own, whose parameters need not mention shift, so the bit
        // is added.
        case 'Z': return event(length, key(9, modifiers | TTY_SHIFT));
        default: return ignored(length);
    }
    TtyEvent e = special(vk, modifiers);
    if (release) e.kind = TtyEventKind::key_release;
    return event(length, e);
}

ParseResult csi(const unsigned char* d, size_t size, bool at_end) {
    // Linux console F1-F5: ESC [ [ A ... ESC [ [ E
    if (size >= 3 && d[2] == '[') {
        // This form is handled before the general scan, where the second '[' would pass as a final
        // byte and leave the letter to be read as typed.
        if (size < 4) return at_end ? event(2, key('[', TTY_ALT)) : incomplete();
        if (d[3] >= 'A' && d[3] <= 'E') return event(4, special(VK_F1 + d[3] - 'A', 0));
        return ignored(4);
    }
    size_t i = 2;
    unsigned char marker = 0;
    if (i < size && (d[i] == '<' || d[i] == '?' || d[i] == '>' || d[i] == '=')) marker = d[i++];
    size_t params_start = i;
    while (i < size && d[i] >= 0x30 && d[i] <= 0x3F) ++i;
    size_t params_end = i;
    while (i < size && d[i] >= 0x20 && d[i] <= 0x2F) ++i;
    // Comes before the test for missing bytes, so that an overlong sequence is dropped rather than
    // waited for.
    if (i >= MAX_SEQUENCE) return ignored(i);
    if (i >= size) return at_end ? event(2, key('[', TTY_ALT)) : incomplete();
    unsigned char final = d[i];
    size_t length = i + 1;
    // The offending byte is not consumed, as it may be an ESC that starts the next sequence.
    if (final < 0x40 || final > 0x7E) return ignored(i);  // broken sequence: drop what came before
    Params p;
    parse_params(d + params_start, params_end - params_start, p);
    bool intermediates = params_end != i;
    if (intermediates) return ignored(length);
    if (marker == '<' && (final == 'M' || final == 'm')) {
        TtyEvent e;
        e.kind = TtyEventKind::mouse;
        int b = param(p, 0, 0);
        // Bits 4, 8 and 16 are modifiers and the rest is the button. ESC [<20;10;5M is the left
        // button pressed with shift and ctrl at column 9, row 4, counted from 0.
        e.button = b & ~(4 | 8 | 16);
        e.modifiers = (b & 4 ? TTY_SHIFT : 0) | (b & 8 ? TTY_ALT : 0) | (b & 16 ? TTY_CTRL : 0);
        e.column = param(p, 1, 1) - 1;
        e.row = param(p, 2, 1) - 1;
        e.pressed = final == 'M';
        return event(length, e);
    }
    if (marker == '?') {
        TtyEvent e;
        if (final == 'u') e.kind = TtyEventKind::kitty_reply, e.code = param(p, 0, 0);
        else if (final == 'c') e.kind = TtyEventKind::device_reply;
        return event(length, e);
    }
    if (marker) return ignored(length);
    if (final == 'I' || final == 'O') {
        // Focus reports carry no parameters; with any, the sequence is something else.
        if (p.count) return ignored(length);
        TtyEvent e;
        e.kind = final == 'I' ? TtyEventKind::focus_in : TtyEventKind::focus_out;
        return event(length, e);
    }
    if (final == 'u') return csi_u(length, p);
    if (final == '~') return tilde_key(length, p);
    return letter_key(length, final, p);
}

ParseResult ss3(const unsigned char* d, size_t size, bool at_end) {
    // Esc O with nothing after it is alt with a capital O.
    if (size < 3) return at_end ? event(2, key('O', TTY_ALT)) : incomplete();
    switch (d[2]) {
        case 'A': return event(3, special(VK_UP, 0));
        case 'B': return event(3, special(VK_DOWN, 0));
        case 'C': return event(3, special(VK_RIGHT, 0));
        case 'D': return event(3, special(VK_LEFT, 0));
        case 'H': return event(3, special(VK_HOME, 0));
        case 'F': return event(3, special(VK_END, 0));
        case 'M': return event(3, special(VK_ENTER, 0));
        case 'P': case 'Q': case 'R': case 'S': return event(3, special(VK_F1 + d[2] - 'P', 0));
        default: return ignored(3);
    }
}

ParseResult escape(const unsigned char* d, size_t size, bool at_end) {
    // A lone ESC may be the key or the start of a sequence; only at_end settles it.
    if (size == 1) return at_end ? event(1, key(27, 0)) : incomplete();
    switch (d[1]) {
        case '[': return csi(d, size, at_end);
        case 'O': return ss3(d, size, at_end);
        case ']':
        case 'P':
        case '_': return skip_string(d, size, at_end);
        // Only the first ESC is consumed, since the second may begin a sequence, such as an arrow
        // key after Esc.
        case 0x1b: return event(1, key(27, 0));
    }
    // Esc before a character: that character with alt.
    ParseResult rest = d[1] < 0x80 ? byte_key(d[1]) : utf8_key(d + 1, size - 1, at_end);
    // A partly received character is waited for together with its ESC. Before a bad byte the ESC
    // is the Esc key, and the byte is left for the next call.
    if (rest.status != ParseStatus::event) return rest.status == ParseStatus::incomplete ? rest : event(1, key(27, 0));
    rest.length += 1;
    // An ignored byte stays ignored: ESC and byte 10 are consumed together and give nothing.
    if (rest.event.kind == TtyEventKind::key) rest.event.modifiers |= TTY_ALT;
    return rest;
}

}  // namespace

ParseResult parse_tty_input(const unsigned char* data, size_t size, bool at_end) {
    // Empty input is incomplete even with at_end, so a caller's loop has to stop on its own when
    // the buffer is empty.
    if (size == 0) return incomplete();
    if (data[0] == 0x1b) return escape(data, size, at_end);
    if (data[0] < 0x80) return byte_key(data[0]);
    return utf8_key(data, size, at_end);
}
