/*
 * Checks the functions that turn SDL key presses, typed text and desktop text into RawKey events
 * and strings. A press goes through map_key_down, which gives an event for special keys and for
 * ctrl or alt chords but refuses plain characters; those come as text through map_text.
 * text_counts keeps the two paths apart, so that a chord is not typed as well. The tests share
 * only constant data and may run in any order.
 */
#include "term/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include "term/keys.h"

using namespace sdlkey;

namespace {

// Rows where gives is false have code and modifiers at 0, and these are not compared.
struct KeyCase {
    const char* name;
    int key, mods;
    bool gives;
    int code, modifiers;
};

// A ctrl chord with a letter or ] gives the low five bits of the character: 'a' is 97, and 97 & 31
// = 1; ']' is 93 and gives 29. ctrl+j and ctrl+m would come out as 10 and 13, line feed and
// carriage return, and must give no event.
const KeyCase key_cases[] = {
    {"Up", UP, 0, true, KEY_SPECIAL + VK_UP, 0},
    {"ctrl+Up", UP, LCTRL_MOD, true, KEY_SPECIAL + VK_UP, MOD_CTRL},
    {"alt+F4 is F4", F1 + 3, LALT_MOD, true, KEY_SPECIAL + 0x73, MOD_ALT},
    {"F10", F10, 0, true, KEY_SPECIAL + VK_F10, 0},
    {"shift+PgDn has no shift", PAGEDOWN, LSHIFT_MOD, true, KEY_SPECIAL + VK_PGDN, 0},
    {"Delete", DELETE, 0, true, KEY_SPECIAL + VK_DELETE, 0},
    {"Enter", RETURN, 0, true, KEY_SPECIAL + VK_ENTER, 0},
    {"ctrl+Enter", RETURN, RCTRL_MOD, true, KEY_SPECIAL + VK_ENTER, MOD_CTRL},
    {"keypad Enter", KP_ENTER, NUM_MOD, true, KEY_SPECIAL + VK_ENTER, 0},
    {"keypad 7 without num lock", KP_1 + 6, 0, true, KEY_SPECIAL + VK_HOME, 0},
    {"keypad . without num lock", KP_PERIOD, 0, true, KEY_SPECIAL + VK_DELETE, 0},
    {"keypad 7 with num lock types", KP_1 + 6, NUM_MOD, false, 0, 0},
    {"Esc", ESCAPE, 0, true, 27, 0},
    {"Tab", TAB, LSHIFT_MOD, true, 9, 0},
    {"Backspace", BACKSPACE, 0, true, 8, 0},
    {"ctrl+Backspace", BACKSPACE, LCTRL_MOD, true, 127, MOD_CTRL},
    {"ctrl+a", 'a', LCTRL_MOD, true, 1, MOD_CTRL},
    {"ctrl+shift+z", 'z', LCTRL_MOD | LSHIFT_MOD, true, 26, MOD_CTRL},
    {"ctrl+q", 'q', RCTRL_MOD, true, 17, MOD_CTRL},
    {"ctrl+]", ']', LCTRL_MOD, true, 29, MOD_CTRL},
    {"ctrl+alt+o", 'o', LCTRL_MOD | LALT_MOD, true, 15, MOD_CTRL | MOD_ALT},
    {"ctrl+1 gives nothing", '1', LCTRL_MOD, false, 0, 0},
    {"ctrl+m gives nothing", 'm', LCTRL_MOD, false, 0, 0},
    {"ctrl+shift+j gives nothing", 'j', RCTRL_MOD | LSHIFT_MOD, false, 0, 0},
    {"alt+x", 'x', LALT_MOD, true, 'x', MOD_ALT},
    {"alt+shift+x", 'x', LALT_MOD | LSHIFT_MOD, true, 'X', MOD_ALT},
    {"right alt+f", 'f', RALT_MOD, true, 'f', MOD_ALT},
    {"plain letters come as text", 'a', 0, false, 0, 0},
    {"shifted letters come as text", 'a', LSHIFT_MOD, false, 0, 0},
    {"AltGr letters come as text", 'q', MODE_MOD, false, 0, 0},
    {"shift alone", LSHIFT, LSHIFT_MOD, false, 0, 0},
    {"alt alone", LALT, LALT_MOD, false, 0, 0},
    {"F11 is dropped", F10 + 1, 0, false, 0, 0},
};

TEST(SdlKeymap, KeyPressesGiveRawEvents) {
    for (const KeyCase& c : key_cases) {
        // No row expects -1, so a map_key_down that returns true without filling raw fails.
        RawKey raw{-1, -1};
        bool gives = map_key_down(c.key, c.mods, raw);
        EXPECT_EQ(gives, c.gives) << c.name;
        if (gives && c.gives) {
            EXPECT_EQ(raw.code, c.code) << c.name;
            EXPECT_EQ(raw.modifiers, c.modifiers) << c.name;
        }
    }
}

TEST(SdlKeymap, TextCountsWithoutCtrlOrAltButWithAltGr) {
    EXPECT_TRUE(text_counts(0));
    EXPECT_TRUE(text_counts(LSHIFT_MOD | NUM_MOD));
    EXPECT_FALSE(text_counts(LCTRL_MOD));
    EXPECT_FALSE(text_counts(LALT_MOD));
    EXPECT_FALSE(text_counts(RALT_MOD));
    EXPECT_TRUE(text_counts(MODE_MOD));
    // AltGr outweighs ctrl: with both bits set the text still counts.
    EXPECT_TRUE(text_counts(MODE_MOD | LCTRL_MOD));
}

std::vector<int> text_codes(const char* utf8) {
    std::vector<RawKey> keys;
    map_text(utf8, keys);
    std::vector<int> codes;
    for (const RawKey& k : keys) {
        // EXPECT, as the fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(k.modifiers, 0);
        codes.push_back(k.code);
    }
    return codes;
}

TEST(SdlKeymap, TextIsTypedAsCharacters) {
    // Characters past ASCII carry this flag beside their code point; ASCII ones go bare.
    constexpr int U = KEY_UNICODE;
    EXPECT_EQ(text_codes("aZ ~"), (std::vector<int>{'a', 'Z', ' ', '~'}));
    EXPECT_EQ(text_codes("\xC3\xA9"), (std::vector<int>{U | 0xE9}));                           // é
    // The literal is split because an a right after \xAC would be read as one more hex digit.
    EXPECT_EQ(text_codes("\xE2\x82\xAC" "a"), (std::vector<int>{U | 0x20AC, 'a'}));            // €
    EXPECT_EQ(text_codes("\xE4\xB8\xAD\xF0\x9F\x98\x80"), (std::vector<int>{U | 0x4E2D, U | 0x1F600}));  // 中😀
    EXPECT_EQ(text_codes("@{["), (std::vector<int>{'@', '{', '['}));
    EXPECT_EQ(text_codes("a\r\nb"), (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(text_codes("\xE9"), (std::vector<int>{U | 0xE9}));          // stray Latin-1 byte
    // Bytes that form no valid sequence give one key each, with the byte's value as code point.
    EXPECT_EQ(text_codes("\xE2\x82"), (std::vector<int>{U | 0xE2, U | 0x82}));  // cut short
    EXPECT_EQ(text_codes("\xC0\xAF"), (std::vector<int>{U | 0xC0, U | 0xAF}));  // over-long "/"
}

// A dropped name is typed so that the prompt holds its very bytes.
TEST(SdlKeymap, DroppedNamesKeepTheirBytes) {
    std::vector<RawKey> keys;
    map_name("caf\xC3\xA9.txt", keys);
    std::vector<int> codes;
    for (const RawKey& k : keys) codes.push_back(k.code);
    EXPECT_EQ(codes, (std::vector<int>{'c', 'a', 'f', KEY_UNICODE | 0xE9, '.', 't', 'x', 't'}));
    keys.clear();
    // Unlike in map_text, the stray byte gets no KEY_UNICODE flag.
    map_name("a\xE9", keys);  // not UTF-8: the byte itself
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].code, 0xE9);
}

TEST(SdlKeymap, DesktopTextIsUtf8) {
    EXPECT_EQ(bytes_to_utf8("caf\xC3\xA9.txt", 9), "caf\xC3\xA9.txt");  // UTF-8 stays as it is
    // 0x82 follows no lead byte, so the text is not UTF-8 and is converted from the code page:
    // 0x82 is é, 0xB0 is U+2591, 0xFF is U+00A0. Tab, CR and LF stay as they are.
    std::string bytes = "a\tb\r\n\x82\xB0\xFF";                         // code page 437 text
    EXPECT_EQ(bytes_to_utf8(bytes.data(), bytes.size()), "a\tb\r\n\xC3\xA9\xE2\x96\x91\xC2\xA0");
    EXPECT_TRUE(is_utf8("", 0));
    EXPECT_FALSE(is_utf8("\xED\xA0\x80", 3));  // a surrogate
    // 4 << 18 | 0x10 << 12 is 0x110000, the first value out of range.
    EXPECT_FALSE(is_utf8("\xF4\x90\x80\x80", 4));  // past U+10FFFF
    // Copies leave with LF line ends; a CR alone stays.
    std::string copied = "one\r\ntwo\rthree\r\n\xC3\xA9";
    EXPECT_EQ(clipboard_out(copied.data(), copied.size()), "one\ntwo\rthree\n\xC3\xA9");
    // Message boxes show tabs as blanks up to the next multiple of 8.
    std::string usage = "-a\tall\nxyzabcdefg\tz\n\t.";
    // "-a" ends at column 2 and gets 6 blanks, the ten letters get 6 to reach 16, and the tab that
    // opens the last line gets 8, as columns restart after LF.
    EXPECT_EQ(message_text(usage.data(), usage.size()), "-a      all\nxyzabcdefg      z\n        .");
}

TEST(SdlKeymap, ShiftStateBits) {
    EXPECT_EQ(shift_bits(0, false, true), 0);
    EXPECT_EQ(shift_bits(RSHIFT_MOD, false, true), MOD_SHIFT);
    EXPECT_EQ(shift_bits(LCTRL_MOD | LSHIFT_MOD, true, true), MOD_CTRL | MOD_SHIFT | MOD_ALT);
    // Alt counts from its own key events, not from the modifier bits.
    EXPECT_EQ(shift_bits(LALT_MOD, false, true), 0);
    EXPECT_EQ(shift_bits(0, true, true), MOD_ALT);
    // A false third argument clears every bit, though ctrl, shift and alt are all given.
    EXPECT_EQ(shift_bits(LCTRL_MOD | LSHIFT_MOD, true, false), 0);
}

}  // namespace
