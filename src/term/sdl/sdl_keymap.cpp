/*
 * Turns SDL key numbers, modifier bits and text into raw key events, and editor text into UTF-8
 * for the desktop. A key press goes through map_key_down, which refuses plain characters because
 * map_text delivers those from text input. text_counts decides between the two paths, so a
 * character is not queued twice. Typed text and the UTF-8 check share one decoder, and no state is
 * kept between calls.
 */
#include "term/sdl/sdl_keymap.h"

#include <cstring>

#include "term/cp437.h"
#include "term/keys.h"

using namespace sdlkey;

namespace {

int raw_modifiers(int mods) { return (mods & CTRL_MODS ? MOD_CTRL : 0) | (mods & ALT_MODS ? MOD_ALT : 0); }

int special_key(int key, int mods) {
    switch (key) {
        case UP: return VK_UP;
        case DOWN: return VK_DOWN;
        case LEFT: return VK_LEFT;
        case RIGHT: return VK_RIGHT;
        case HOME: return VK_HOME;
        case END: return VK_END;
        case PAGEUP: return VK_PGUP;
        case PAGEDOWN: return VK_PGDN;
        case INSERT: return VK_INSERT;
        case DELETE: return VK_DELETE;
        case RETURN:
        case KP_ENTER: return VK_ENTER;
        default: break;
    }
    if (key >= F1 && key <= F10) return VK_F1 + (key - F1);
    // The keypad's own digits come as text while num lock is on.
    if (!(mods & NUM_MOD)) {
        // Indexed by key - KP_1, so it follows the keypad's digit order: KP_7 is index 6 and gives
        // VK_HOME. The 0 for KP_5 means no special key.
        static const int keypad[] = {VK_END, VK_DOWN, VK_PGDN, VK_LEFT, 0, VK_RIGHT, VK_HOME, VK_UP, VK_PGUP};
        if (key >= KP_1 && key <= KP_9) return keypad[key - KP_1];
        if (key == KP_0) return VK_INSERT;
        if (key == KP_PERIOD) return VK_DELETE;
    }
    return 0;
}

// The control character ctrl gives with a key, or -1. ctrl+M and ctrl+J give
// nothing: their characters 13 and 10 never reach the queue, Enter comes as its key.
int control_character(int key, int mods) {
    if (key == 'm' || key == 'j') return -1;
    if (key >= 'a' && key <= 'z') return key - 'a' + 1;
    if (key == '[') return 27;
    if (key == '\\') return 28;
    if (key == ']') return 29;
    if (key == SPACE) return ' ';
    if (mods & SHIFT_MODS) {
        if (key == '6') return 30;
        if (key == '-') return 31;
    }
    return -1;
}

// Decodes one UTF-8 sequence of s[0..n); an invalid or cut-short sequence
// gives its first byte alone, with valid false.
uint32_t next_code_point(const unsigned char* s, size_t n, size_t& used, bool& valid) {
    unsigned char b = s[0];
    used = 1;
    valid = b < 0x80;
    // Count of continuation bytes; 0 for ASCII, for a stray continuation byte and for bytes that
    // cannot start a sequence, such as 0xC0 or 0xF5.
    int extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
    if (extra == 0 || static_cast<size_t>(extra) >= n) return b;
    // Keeps the lead byte's payload bits. For E2 82 AC extra is 2, the mask 0x0F leaves 2, and two
    // rounds of six bits give 0x82 and then 0x20AC.
    uint32_t cp = b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if ((s[i] & 0xC0) != 0x80) return b;
        cp = cp << 6 | (s[i] & 0x3F);
    }
    // Over-long forms, surrogates and code points past U+10FFFF are not UTF-8.
    static const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    // used is still 1 here, so the caller goes on at the very next byte. E0 80 80 decodes to 0,
    // below 0x800, and is refused.
    if (cp < least[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return b;
    used = static_cast<size_t>(extra) + 1;
    valid = true;
    return cp;
}

template <typename Each>
void for_each_code_point(const char* text, size_t length, Each each) {
    auto s = reinterpret_cast<const unsigned char*>(text);
    // used is at least 1, so the loop moves on even over invalid bytes, and the decoder is not
    // called with nothing left.
    for (size_t i = 0; i < length;) {
        size_t used;
        bool valid;
        uint32_t cp = next_code_point(s + i, length - i, used, valid);
        each(cp, valid);
        i += used;
    }
}

}  // namespace

bool map_key_down(int key, int mods, RawKey& out) {
    int modifiers = raw_modifiers(mods);
    if (int vk = special_key(key, mods)) {
        out = RawKey{KEY_SPECIAL + vk, modifiers};
        return true;
    }
    switch (key) {
        case ESCAPE: out = RawKey{27, modifiers}; return true;
        case TAB: out = RawKey{9, modifiers}; return true;
        case BACKSPACE: out = RawKey{mods & CTRL_MODS ? 127 : 8, modifiers}; return true;
        default: break;
    }
    // Refused when text input will bring the character; queuing it here too would double it.
    if (key < SPACE || key > '~' || text_counts(mods)) return false;
    if (mods & CTRL_MODS) {
        int c = control_character(key, mods);
        if (c < 0) return false;
        out = RawKey{c, modifiers};
        return true;
    }
    int c = key;
    // SDL names letter keys by their lower case, so shift is applied by hand: alt+shift+a gives
    // 65. Other keys keep their unshifted character.
    if ((mods & SHIFT_MODS) && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    out = RawKey{c, modifiers};
    return true;
}

bool text_counts(int mods) { return (mods & MODE_MOD) || !(mods & (CTRL_MODS | ALT_MODS)); }

void map_text(const char* utf8, std::vector<RawKey>& out) {
    // A stray byte comes as its number: the Latin-1 character of that number.
    for_each_code_point(utf8, std::strlen(utf8), [&](uint32_t cp, bool) {
        if (cp == '\r' || cp == '\n') return;
        out.push_back(RawKey{cp < 0x80 ? static_cast<int>(cp) : KEY_UNICODE | static_cast<int>(cp), 0});
    });
}

void map_name(const char* name, std::vector<RawKey>& out) {
    for_each_code_point(name, std::strlen(name), [&](uint32_t cp, bool valid) {
        // KEY_UNICODE tells a character from a byte: C3 A9 gives KEY_UNICODE | 0xE9, a lone E9
        // gives plain 0xE9.
        out.push_back(RawKey{valid && cp >= 0x80 ? KEY_UNICODE | static_cast<int>(cp) : static_cast<int>(cp), 0});
    });
}

bool is_utf8(const char* bytes, size_t length) {
    bool all = true;
    for_each_code_point(bytes, length, [&](uint32_t, bool valid) { all = all && valid; });
    return all;
}

std::string bytes_to_utf8(const char* bytes, size_t length) {
    // The choice is made for the whole text: after one invalid byte, each byte from 128 up is read
    // as code page 437, even those forming valid sequences.
    if (is_utf8(bytes, length)) return std::string(bytes, length);
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 128)
            text += static_cast<char>(b);
        else
            utf8_append(text, cp437_to_unicode(b));
    }
    return text;
}

std::string clipboard_out(const char* bytes, size_t length) {
    std::string lf;
    lf.reserve(length);
    for (size_t i = 0; i < length; ++i)
        if (!(bytes[i] == '\r' && i + 1 < length && bytes[i + 1] == '\n')) lf += bytes[i];
    return bytes_to_utf8(lf.data(), lf.size());
}

std::string message_text(const char* bytes, size_t length) {
    std::string expanded;
    size_t column = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = bytes[i];
        if (c == '\t') {
            // Steps at least once, so a tab at column 8 gives eight blanks and one at column 2
            // gives six, ending at the next multiple of 8.
            do expanded += ' ';
            while (++column % 8);
        } else {
            expanded += c;
            column = c == '\n' ? 0 : column + 1;
        }
    }
    return bytes_to_utf8(expanded.data(), expanded.size());
}

int shift_bits(int mods, bool alt_down, bool focused) {
    if (!focused) return 0;
    return (mods & SHIFT_MODS ? MOD_SHIFT : 0) | (mods & CTRL_MODS ? MOD_CTRL : 0) | (alt_down ? MOD_ALT : 0);
}
