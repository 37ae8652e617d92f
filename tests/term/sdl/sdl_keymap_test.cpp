#include "term/sdl/sdl_keymap.h"

#include <gtest/gtest.h>

#include "term/keys.h"

using namespace sdlkey;

namespace {

struct KeyCase {
    const char* name;
    int key, mods;
    bool gives;
    int code, modifiers;
};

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
    EXPECT_TRUE(text_counts(MODE_MOD | LCTRL_MOD));
}

std::vector<int> text_codes(const char* utf8) {
    std::vector<RawKey> keys;
    map_text(utf8, keys);
    std::vector<int> codes;
    for (const RawKey& k : keys) {
        EXPECT_EQ(k.modifiers, 0);
        codes.push_back(k.code);
    }
    return codes;
}

TEST(SdlKeymap, TextIsMappedToCodePage437) {
    EXPECT_EQ(text_codes("aZ ~"), (std::vector<int>{'a', 'Z', ' ', '~'}));
    EXPECT_EQ(text_codes("\xC3\xA9"), (std::vector<int>{0x82}));            // é
    EXPECT_EQ(text_codes("\xE2\x96\x91\xE2\x94\x80"), (std::vector<int>{0xB0, 0xC4}));  // ░─
    EXPECT_EQ(text_codes("\xE2\x82\xAC" "a"), (std::vector<int>{'a'}));       // € has no byte
    EXPECT_EQ(text_codes("a\r\nb"), (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(text_codes("\xE9"), (std::vector<int>{0x82}));                   // stray Latin-1 byte
    EXPECT_EQ(text_codes("\xE2\x82"), (std::vector<int>{0x83}));  // cut short: the bytes as Latin-1
}

TEST(SdlKeymap, ClipboardTextRoundTrips) {
    std::string bytes = "a\tb\r\n\x82\xB0\xFF";
    std::string utf8 = bytes_to_utf8(bytes.data(), bytes.size());
    EXPECT_EQ(utf8, "a\tb\r\n\xC3\xA9\xE2\x96\x91\xC2\xA0");
    EXPECT_EQ(utf8_to_bytes(utf8.c_str()), bytes);
    EXPECT_EQ(utf8_to_bytes("x\xE2\x82\xACy"), "x?y");
}

TEST(SdlKeymap, ShiftStateBits) {
    EXPECT_EQ(shift_bits(0, false, true), 0);
    EXPECT_EQ(shift_bits(RSHIFT_MOD, false, true), MOD_SHIFT);
    EXPECT_EQ(shift_bits(LCTRL_MOD | LSHIFT_MOD, true, true), MOD_CTRL | MOD_SHIFT | MOD_ALT);
    // Alt counts from its own key events, not from the modifier bits.
    EXPECT_EQ(shift_bits(LALT_MOD, false, true), 0);
    EXPECT_EQ(shift_bits(0, true, true), MOD_ALT);
    EXPECT_EQ(shift_bits(LCTRL_MOD | LSHIFT_MOD, true, false), 0);
}

}  // namespace
