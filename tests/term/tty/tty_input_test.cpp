/*
 * Hands byte strings to the terminal input parser and compares the status, the consumed length and
 * the event it returns. A small helper makes the call, and its flag says that no more bytes will
 * come, which turns a wait for the rest into a decision. One constant table of keys serves two
 * tests: whole sequences must give their key, and their beginnings must ask for more. The other
 * tests cover timeouts, mouse and reply sequences, broken input and UTF-8 limits. The last one
 * walks random input to its end, stepping by an event's length or by one byte.
 */
#include "term/tty/tty_input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "term/keys.h"

namespace {

// With `at_end` false the parser may answer `incomplete`; true stands for the timeout, after which
// it has to settle for what it has.
ParseResult parse(const std::string& bytes, bool at_end = false) {
    return parse_tty_input(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), at_end);
}

// Added to a VK_ value to form the expected code of a non-character key. Tab, Backspace and Esc go
// without it, as plain 9, 8 and 27.
constexpr int S = KEY_SPECIAL;

struct KeyCase {
    const char* name;
    // Its size is also the expected consumed length, so a row holds exactly one key and nothing
    // after it.
    std::string bytes;
    int code;
    // The exact set of TTY_ bits: a missing or an extra one fails.
    int modifiers;
};

// A row added here is also cut short at each length by the prefix test below, so its beginnings
// must all read as unfinished.
const std::vector<KeyCase>& key_cases() {
    // The modifier number in a sequence is one more than its bits (shift 1, alt 2, ctrl 4): "1;6D"
    // gives 6 - 1 = 5, ctrl and shift. A ctrl letter becomes its control code, so 111 (o) gives
    // 111 & 31 = 15. Literals such as "\x1b" "f" are split because f would otherwise be read as a
    // further hex digit of the escape.
    static const std::vector<KeyCase> cases = {
        {"letter", "a", 'a', 0},
        {"ctrl+A", "\x01", 1, TTY_CTRL},
        {"Enter", "\r", S + VK_ENTER, 0},
        {"Tab", "\t", 9, 0},
        {"Backspace (DEL)", "\x7f", 8, 0},
        {"alt+f", "\x1b" "f", 'f', TTY_ALT},
        {"Up", "\x1b[A", S + VK_UP, 0},
        {"Down", "\x1b[B", S + VK_DOWN, 0},
        {"Right", "\x1b[C", S + VK_RIGHT, 0},
        {"Left", "\x1b[D", S + VK_LEFT, 0},
        {"Home CSI H", "\x1b[H", S + VK_HOME, 0},
        {"End CSI F", "\x1b[F", S + VK_END, 0},
        {"ctrl+Up", "\x1b[1;5A", S + VK_UP, TTY_CTRL},
        {"shift+Right", "\x1b[1;2C", S + VK_RIGHT, TTY_SHIFT},
        {"ctrl+shift+Left", "\x1b[1;6D", S + VK_LEFT, TTY_CTRL | TTY_SHIFT},
        {"alt+Down", "\x1b[1;3B", S + VK_DOWN, TTY_ALT},
        {"SS3 Up", "\x1bOA", S + VK_UP, 0},
        {"SS3 F1", "\x1bOP", S + VK_F1, 0},
        {"SS3 F4", "\x1bOS", S + VK_F1 + 3, 0},
        {"modified F1", "\x1b[1;5P", S + VK_F1, TTY_CTRL},
        {"Home ~", "\x1b[1~", S + VK_HOME, 0},
        {"Insert", "\x1b[2~", S + VK_INSERT, 0},
        {"Delete", "\x1b[3~", S + VK_DELETE, 0},
        {"End ~", "\x1b[4~", S + VK_END, 0},
        {"PgUp", "\x1b[5~", S + VK_PGUP, 0},
        {"PgDn", "\x1b[6~", S + VK_PGDN, 0},
        {"ctrl+PgDn", "\x1b[6;5~", S + VK_PGDN, TTY_CTRL},
        {"F5", "\x1b[15~", S + VK_F1 + 4, 0},
        {"F6", "\x1b[17~", S + VK_F1 + 5, 0},
        {"F10", "\x1b[21~", S + VK_F10, 0},
        {"ctrl+F8", "\x1b[19;5~", S + VK_F1 + 7, TTY_CTRL},
        {"Linux F1", "\x1b[[A", S + VK_F1, 0},
        {"Linux F5", "\x1b[[E", S + VK_F1 + 4, 0},
        {"shift+Tab", "\x1b[Z", 9, TTY_SHIFT},
        {"ctrl+Enter CSI u", "\x1b[13;5u", S + VK_ENTER, TTY_CTRL},
        {"ctrl+Backspace CSI u", "\x1b[127;5u", 127, TTY_CTRL},
        {"plain Backspace CSI u", "\x1b[127u", 8, 0},
        {"kitty ctrl+o", "\x1b[111;5u", 15, TTY_CTRL},
        {"kitty shifted a", "\x1b[97:65;2u", 'A', TTY_SHIFT},
        {"kitty alt+x press", "\x1b[120;3:1u", 'x', TTY_ALT},
        {"kitty keypad Up", "\x1b[57419u", S + VK_UP, 0},
        {"modifyOtherKeys ctrl+Enter", "\x1b[27;5;13~", S + VK_ENTER, TTY_CTRL},
        {"modifyOtherKeys ctrl+]", "\x1b[27;5;93~", 29, TTY_CTRL},
        {"UTF-8 e acute", "\xc3\xa9", KEY_UNICODE | 0xE9, 0},
        {"UTF-8 box corner", "\xe2\x94\x8c", KEY_UNICODE | 0x250C, 0},
        {"UTF-8 CJK", "\xe6\x97\xa5", KEY_UNICODE | 0x65E5, 0},
        {"UTF-8 emoji", "\xf0\x9f\x98\x80", KEY_UNICODE | 0x1F600, 0},
        {"UTF-8 no-break space", "\xc2\xa0", KEY_UNICODE | 0xA0, 0},
        {"alt+e acute", "\x1b\xc3\xa9", KEY_UNICODE | 0xE9, TTY_ALT},
        {"kitty e acute", "\x1b[233u", KEY_UNICODE | 0xE9, 0},
        {"kitty shifted e acute", "\x1b[233:201;2u", KEY_UNICODE | 0xC9, TTY_SHIFT},
        {"kitty CJK", "\x1b[26085u", KEY_UNICODE | 0x65E5, 0},
        {"modifyOtherKeys alt+e acute", "\x1b[27;3;233~", KEY_UNICODE | 0xE9, TTY_ALT},
    };
    return cases;
}

}  // namespace

TEST(TtyInput, EverySupportedKeySequenceGivesItsKey) {
    for (const KeyCase& c : key_cases()) {
        ParseResult r = parse(c.bytes);
        // Stops the test here, as the event's fields mean something only with this status.
        ASSERT_EQ(r.status, ParseStatus::event) << c.name;
        // A shorter length would leave the rest to be read as typed text: 5 of the 6 bytes of
        // ctrl+Up would leave an "A".
        EXPECT_EQ(r.length, c.bytes.size()) << c.name;
        EXPECT_EQ(r.event.kind, TtyEventKind::key) << c.name;
        EXPECT_EQ(r.event.code, c.code) << c.name;
        EXPECT_EQ(r.event.modifiers, c.modifiers) << c.name;
    }
}

// By the rule that makes ctrl+o 15, these letters would give 109 & 31 = 13 and 106 & 31 = 10, the
// codes of CR and LF. The sequences are swallowed whole instead. 77 with modifier 6 is the same M
// with shift held too.
TEST(TtyInput, CtrlMAndCtrlJAreConsumedButGiveNoKey) {
    for (std::string bytes : {"\x1b[109;5u", "\x1b[106;5u", "\x1b[77;6u", "\x1b[27;5;109~", "\x1b[27;5;106~"}) {
        ParseResult r = parse(bytes);
        // The message leaves out the leading ESC, so a terminal showing a failure does not act on
        // the sequence.
        ASSERT_EQ(r.status, ParseStatus::event) << bytes.substr(1);
        EXPECT_EQ(r.length, bytes.size()) << bytes.substr(1);
        EXPECT_EQ(r.event.kind, TtyEventKind::none) << bytes.substr(1);
    }
}

TEST(TtyInput, EveryProperPrefixOfASequenceIsIncomplete) {
    // Sequences that are no keys, and so are not in the table: mouse, paste, two replies and
    // focus.
    std::vector<std::string> sequences = {"\x1b[<0;10;5M", "\x1b[200~", "\x1b[?1u", "\x1b[?62;22c", "\x1b[I"};
    for (const KeyCase& c : key_cases())
        if (c.bytes.size() > 1 && c.bytes != "\x1b" "f") sequences.push_back(c.bytes);
    // Starts at one byte and stops before the whole: "\x1b[I" is tried as ESC and as ESC [.
    // Multi-byte characters from the table are cut between their bytes in the same way.
    for (const std::string& s : sequences)
        for (size_t n = 1; n < s.size(); ++n)
            EXPECT_EQ(parse(s.substr(0, n)).status, ParseStatus::incomplete) << "prefix " << n << " of " << s.substr(1);
}

TEST(TtyInput, EscTimeoutGivesEscOrAlt) {
    // A lone ESC may be the key or the start of a sequence; only the timeout tells them apart.
    EXPECT_EQ(parse("\x1b").status, ParseStatus::incomplete);
    ParseResult esc = parse("\x1b", true);
    ASSERT_EQ(esc.status, ParseStatus::event);
    EXPECT_EQ(esc.event.code, 27);
    // The same two bytes begin every CSI sequence, so they become alt+[ only when nothing follows
    // in time.
    ParseResult alt_bracket = parse("\x1b[", true);
    ASSERT_EQ(alt_bracket.status, ParseStatus::event);
    EXPECT_EQ(alt_bracket.event.code, '[');
    EXPECT_EQ(alt_bracket.event.modifiers, TTY_ALT);
    // Decided without the timeout. Only the first ESC is consumed, since the second may itself
    // begin a sequence.
    ParseResult twice = parse("\x1b\x1b");  // Esc pressed twice
    EXPECT_EQ(twice.event.code, 27);
    EXPECT_EQ(twice.length, 1u);
}

TEST(TtyInput, MousePasteFocusAndReplies) {
    ParseResult press = parse("\x1b[<0;10;5M");
    ASSERT_EQ(press.event.kind, TtyEventKind::mouse);
    // The terminal counts cells from 1 and the event from 0, so 10;5 becomes column 9, row 4.
    EXPECT_EQ(press.event.column, 9);
    EXPECT_EQ(press.event.row, 4);
    EXPECT_TRUE(press.event.pressed);
    // The final letter alone tells the two apart: M is a press, a small m a release.
    ParseResult release = parse("\x1b[<2;1;1m");
    EXPECT_EQ(release.event.button, 2);
    EXPECT_FALSE(release.event.pressed);
    // Motion adds 32 to the button number and the event keeps it, so a drag with button 0 reads as
    // 32.
    ParseResult drag = parse("\x1b[<32;3;4M");
    EXPECT_EQ(drag.event.button, 32);
    EXPECT_EQ(parse("\x1b[200~").event.kind, TtyEventKind::paste_start);
    EXPECT_EQ(parse("\x1b[201~").event.kind, TtyEventKind::paste_end);
    EXPECT_EQ(parse("\x1b[I").event.kind, TtyEventKind::focus_in);
    EXPECT_EQ(parse("\x1b[O").event.kind, TtyEventKind::focus_out);
    ParseResult kitty = parse("\x1b[?15u");
    EXPECT_EQ(kitty.event.kind, TtyEventKind::kitty_reply);
    EXPECT_EQ(kitty.event.code, 15);
    EXPECT_EQ(parse("\x1b[?62;22c").event.kind, TtyEventKind::device_reply);
    // The Alt key by itself, in the kitty protocol. It must not come out as a key; `code` holds
    // the modifier bit instead.
    ParseResult alt_down = parse("\x1b[57443;3u");
    EXPECT_EQ(alt_down.event.kind, TtyEventKind::modifier);
    EXPECT_EQ(alt_down.event.code, TTY_ALT);
    EXPECT_TRUE(alt_down.event.pressed);
    // The number after the colon is the kind of key event, 3 being a release; without one it
    // counts as a press.
    EXPECT_FALSE(parse("\x1b[57443;1:3u").event.pressed);
}

TEST(TtyInput, UnusedAndBrokenInputIsConsumedWithoutAKey) {
    struct Case {
        std::string bytes;
        ParseStatus status;
        // Compared only for events, so the zeros in the other rows are placeholders.
        size_t length;
    } cases[] = {
        {"\x1b[23~", ParseStatus::event, 5},                 // F11: not used
        {"\x1b]11;rgb:0000/0000/0000\x07", ParseStatus::event, 24},  // OSC reply
        {"\x1b]52;c;abc\x1b\\", ParseStatus::event, 12},
        {"\xff", ParseStatus::not_a_sequence, 0},
        {"\x80", ParseStatus::not_a_sequence, 0},
        {"\xc3" "a", ParseStatus::not_a_sequence, 0},
        {"\xe6\x97" "a", ParseStatus::not_a_sequence, 0},   // a character broken off
        {"\xc0\xaf", ParseStatus::not_a_sequence, 0},       // over-long /
        {"\xed\xa0\x80", ParseStatus::not_a_sequence, 0},   // surrogate
        {"\xf4\x90\x80\x80", ParseStatus::not_a_sequence, 0},  // beyond U+10FFFF
        {"\xc2\x9b", ParseStatus::event, 2},                // C1 CSI typed as UTF-8: no key
        {"\xc2\x85", ParseStatus::event, 2},
        {"\x1b[155u", ParseStatus::event, 6},                // C1 by its code point
        {"\x1b[55296u", ParseStatus::event, 8},              // a surrogate by its code point
        {"\x1b[1;5\x01", ParseStatus::event, 5},  // a control byte breaks the sequence
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.bytes);
        EXPECT_EQ(r.status, c.status) << c.bytes.substr(1);
        if (r.status == ParseStatus::event) {
            // The terminator of an OSC reply counts, be it BEL or the two bytes ESC \. In the last
            // row the length is 5 of 6 bytes: the control byte that broke the sequence stays for
            // the next call.
            EXPECT_EQ(r.length, c.length) << c.bytes.substr(1);
            EXPECT_NE(r.event.kind, TtyEventKind::key) << c.bytes.substr(1);
        }
    }
}

// Tries both sides of the limits: F4 8F BF BF is U+10FFFF, the last code point, while F5 can start
// nothing. C1 BF would decode to 0x7F, which fits in one byte. E0 9F is refused at once, not
// waited on, because no third byte could make it valid.
TEST(TtyInput, TypedUtf8GivesOnlyValidCharacters) {
    struct Case {
        std::string bytes;
        ParseStatus status;
        int code;  // of an event
    } cases[] = {
        {"\xc3\xa9", ParseStatus::event, KEY_UNICODE | 0xE9},
        {"\xf4\x8f\xbf\xbf", ParseStatus::event, KEY_UNICODE | 0x10FFFF},
        {"\xef\xbf\xbd", ParseStatus::event, KEY_UNICODE | 0xFFFD},
        {"\xe6\x97", ParseStatus::incomplete, 0},
        {"\xf0\x9f\x98", ParseStatus::incomplete, 0},
        {"\xc1\xbf", ParseStatus::not_a_sequence, 0},          // over-long forms
        {"\xe0\x80\x80", ParseStatus::not_a_sequence, 0},
        {"\xe0\x9f", ParseStatus::not_a_sequence, 0},          // over-long already at the second byte
        {"\xf0\x8f\xbf\xbf", ParseStatus::not_a_sequence, 0},
        {"\xed\xbf\xbf", ParseStatus::not_a_sequence, 0},     // surrogate
        {"\xf5\x80\x80\x80", ParseStatus::not_a_sequence, 0},
        {"\xfe", ParseStatus::not_a_sequence, 0},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.bytes);
        // Shown as numbers because the bytes may not be printable; the cast keeps 0xE6 at 230
        // where char is signed.
        EXPECT_EQ(r.status, c.status) << c.bytes.size() << " bytes from " << int(static_cast<unsigned char>(c.bytes[0]));
        if (c.status == ParseStatus::event) {
            EXPECT_EQ(r.event.code, c.code);
            EXPECT_EQ(r.length, c.bytes.size());
        }
    }
}

TEST(TtyInput, CharacterCutShortWaitsForItsRestUntilTheTimeout) {
    for (std::string bytes : {"\xc3", "\xe6", "\xe6\x97", "\xf0", "\xf0\x9f", "\xf0\x9f\x98", "\x1b\xe6\x97"}) {
        EXPECT_EQ(parse(bytes).status, ParseStatus::incomplete) << bytes.size();
        ParseResult late = parse(bytes, true);  // what never became a character
        // A bare beginning of a character is refused. With ESC before it, the Esc key comes out
        // alone with length 1 and the character's bytes are left for the next call.
        EXPECT_TRUE(late.status == ParseStatus::not_a_sequence ||
                    (late.status == ParseStatus::event && late.event.code == 27 && late.length == 1))
            << bytes.size();
    }
}

TEST(TtyInput, RandomBytesAlwaysMakeProgressWithinTheInput) {
    // A fixed seed, so a failing round comes back on the next run.
    std::mt19937 random(1234);
    // Bytes that sequences and characters are built from. Two of three bytes are drawn from here,
    // which takes the parser deeper than evenly spread bytes would.
    const std::string alphabet = "\x1b[O;:<?~0123456789uAbM\xc3\xa9\xe2\x94";
    for (int round = 0; round < 20000; ++round) {
        std::vector<unsigned char> bytes(random() % 12 + 1);
        for (unsigned char& b : bytes)
            b = random() % 3 ? static_cast<unsigned char>(alphabet[random() % alphabet.size()]) : random() % 256;
        size_t at = 0;
        while (at < bytes.size()) {
            // An exact-size copy so that AddressSanitizer catches any read past the end.
            std::vector<unsigned char> rest(bytes.begin() + static_cast<long>(at), bytes.end());
            ParseResult r = parse_tty_input(rest.data(), rest.size(), true);
            ASSERT_NE(r.status, ParseStatus::incomplete) << "at_end must always decide";
            // A refused byte is stepped over singly, so parsing resumes at the very next one.
            size_t step = r.status == ParseStatus::event ? r.length : 1;
            // A length of 0 would keep this loop on the same byte for ever, and one beyond the
            // rest would put `at` past the end.
            ASSERT_GE(step, 1u);
            ASSERT_LE(step, rest.size());
            at += step;
        }
    }
}
