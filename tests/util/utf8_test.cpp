#include "util/utf8.h"

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>
#include <vector>

namespace {

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
int size(const std::string& s) { return static_cast<int>(s.size()); }

// The character starts of a text, walking forward.
std::vector<int> starts_forward(const std::string& s) {
    std::vector<int> out;
    for (int i = 0; i < size(s); i = utf8_next_char(bytes(s), size(s), i)) out.push_back(i);
    return out;
}

std::vector<int> starts_backward(const std::string& s) {
    std::vector<int> out;
    for (int i = size(s); i > 0;) {
        i = utf8_prev_char(bytes(s), size(s), i);
        out.insert(out.begin(), i);
    }
    return out;
}

}  // namespace

TEST(Utf8Check, ValidAndInvalidSequences) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"plain ASCII text of some length", true},
        {"caf\xC3\xA9", true},
        {"\xE6\x97\xA5\xE6\x9C\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF
        {"\xED\x9F\xBF", true},           // U+D7FF
        {"\xC3", false},                  // cut short
        {"\xC3(", false},
        {"\x80", false},
        {"\xC1\xBF", false},              // over-long
        {"\xE0\x9F\xBF", false},          // over-long
        {"\xF0\x8F\xBF\xBF", false},      // over-long
        {"\xED\xA0\x80", false},          // surrogate
        {"\xF4\x90\x80\x80", false},      // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"12345678\x82", false},          // after a whole ASCII word
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_valid(bytes(c.text), c.text.size()), c.valid) << c.text;
}

TEST(Utf8Check, SequenceFedInPieces) {
    std::string text = "a\xF0\x9F\x98\x80z";
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        Utf8Check check;
        check.feed(bytes(text), cut);
        check.feed(bytes(text) + cut, text.size() - cut);
        EXPECT_TRUE(check.complete()) << cut;
    }
    Utf8Check open;
    open.feed(bytes(text), 3);
    EXPECT_FALSE(open.complete());
}

TEST(Utf8Decode, CodePointsAndBadBytes) {
    std::string text = "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xC3";
    uint32_t cp;
    EXPECT_EQ(utf8_decode(bytes(text), size(text), 0, cp), 2);
    EXPECT_EQ(cp, 0xE9u);
    EXPECT_EQ(utf8_decode(bytes(text), size(text), 2, cp), 3);
    EXPECT_EQ(cp, 0x65E5u);
    EXPECT_EQ(utf8_decode(bytes(text), size(text), 5, cp), 4);
    EXPECT_EQ(cp, 0x1F600u);
    EXPECT_EQ(utf8_decode(bytes(text), size(text), 9, cp), 1);
    EXPECT_EQ(cp, UTF8_BAD_BYTE + 0xC3);
    EXPECT_EQ(utf8_decode(bytes(text), size(text), 1, cp), 1);
    EXPECT_EQ(cp, UTF8_BAD_BYTE + 0xA9);
    for (uint32_t point : {0x41u, 0xE9u, 0x7FFu, 0x800u, 0xFFFDu, 0x10000u, 0x10FFFFu}) {
        unsigned char out[4];
        int n = utf8_encode(point, out);
        uint32_t back;
        EXPECT_EQ(utf8_decode(out, n, 0, back), n);
        EXPECT_EQ(back, point);
    }
}

TEST(Utf8Chars, BoundariesForwardAndBackwardAgree) {
    struct Case {
        std::string text;
        std::vector<int> starts;
    } cases[] = {
        {"abc", {0, 1, 2}},
        {"caf\xC3\xA9!", {0, 1, 2, 3, 5}},
        {"e\xCC\x81x", {0, 3}},                              // e + combining acute, x
        {"\xE6\x97\xA5\xE6\x9C\xAC", {0, 3}},
        {"\xF0\x9F\x98\x80 ", {0, 4}},
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {0}},          // thumbs up + skin tone
        {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9x", {0, 11}},  // man ZWJ woman
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", {0, 8}},  // two flags
        {"a\x80" "b", {0, 1, 2}},                             // a bad byte is a character of its own
        {"\xCC\x81" "a", {0, 2}},                            // a mark with nothing before it
        {"\xED\x95\x9C\xEA\xB8\x80", {0, 3}},                // Hangul syllables
        {"\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB", {0}},      // Hangul jamo L V T
    };
    for (const Case& c : cases) {
        EXPECT_EQ(starts_forward(c.text), c.starts) << c.text;
        EXPECT_EQ(starts_backward(c.text), c.starts) << c.text;
        for (int i = 0; i < size(c.text); ++i) {
            int start = utf8_char_start(bytes(c.text), size(c.text), i);
            int expected = 0;
            for (int s : c.starts)
                if (s <= i) expected = s;
            EXPECT_EQ(start, expected) << c.text << " byte " << i;
        }
    }
}

TEST(Utf8Chars, CellsOfCharacters) {
    struct Case {
        std::string text;
        uint32_t shown;
        int width;
    } cases[] = {
        {"a", 'a', 1},
        {"\xC3\xA9", 0xE9, 1},
        {"e\xCC\x81", 0xE9, 1},                  // shown precomposed
        {"q\xCC\x81", 'q', 1},                   // no precomposed form: the letter alone
        {"\xE6\x97\xA5", 0x65E5, 2},
        {"\xF0\x9F\x98\x80", 0x1F600, 2},
        {"\xC2\x85", 0xFFFD, 1},                 // C1 control
        {"\xE2\x80\xAE", 0xFFFD, 1},             // right-to-left override
        {"\xE2\x81\xA6", 0xFFFD, 1},             // left-to-right isolate
        {"\xCC\x81", 0xFFFD, 1},                 // a mark alone
        {"\xE2\x80\x8B", 0xFFFD, 1},             // zero width space
        {"\xD0\x96", 0x416, 1},                  // Cyrillic
        {"\xEF\xBC\xA1", 0xFF21, 2},             // fullwidth A
    };
    for (const Case& c : cases) {
        Utf8Char ch = utf8_char_at(bytes(c.text), size(c.text), 0);
        EXPECT_EQ(ch.end, size(c.text)) << c.text;
        EXPECT_EQ(ch.shown, c.shown) << c.text;
        EXPECT_EQ(ch.width, c.width) << c.text;
    }
}

TEST(Utf8Chars, CellsShowTheCombiningMarksOfACharacter) {
    struct Case {
        std::string text;
        std::vector<uint32_t> points;  // what the cell shows
    } cases[] = {
        {"e\xCC\x81", {0xE9}},                                // precomposed: one code point
        {"q\xCC\x83", {'q', 0x303}},                          // no precomposed form
        {"e\xCC\x81\xCC\x83", {0xE9, 0x303}},                // composed as far as it goes
        {"q\xCC\xA3\xCC\x83", {'q', 0x323, 0x303}},           // in canonical order
        {"\xE0\xA4\x95\xE0\xA5\x8D", {0x915, 0x94D}},         // Devanagari ka + virama
        {"\xD7\xA9\xD7\x81", {0x5E9, 0x5C1}},                 // Hebrew shin + shin dot
        {"\xE6\x97\xA5\xE2\x83\x9D", {0x65E5, 0x20DD}},       // wide, with an enclosing mark
        {"\xE0\xA4\x95\xE0\xA4\xBF", {0x915}},               // a spacing vowel sign takes no place in the cell
        {"\xE2\x9D\xA4\xEF\xB8\x8F", {0x2764}},               // nor a variation selector
        {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", {0x1F44D}},     // nor a skin tone
        {"\xCC\x81", {0xFFFD}},                               // a mark alone
    };
    for (const Case& c : cases) {
        Utf8Char ch = utf8_char_at(bytes(c.text), size(c.text), 0);
        ASSERT_EQ(ch.end, size(c.text)) << c.text;
        EXPECT_EQ(ch.marks, c.points.size() > 1) << c.text;
        uint32_t out[8];
        int n = utf8_cell_points(bytes(c.text), ch, out, 8);
        EXPECT_EQ(std::vector<uint32_t>(out, out + n), c.points) << c.text;
    }
    std::string pile = "q\xCC\x83\xCC\x83\xCC\x83";
    uint32_t out[2];
    EXPECT_EQ(utf8_cell_points(bytes(pile), utf8_char_at(bytes(pile), size(pile), 0), out, 2), 2);
}

TEST(Utf8Columns, CellColumnsAndTheirCharacters) {
    // a, tab, wide, e + mark, x. A column inside a tab is passed, one inside a
    // wide character snaps to its start.
    std::string text = "a\t\xE6\x97\xA5" "e\xCC\x81x";
    const int n = size(text);
    EXPECT_EQ(utf8_column(bytes(text), n, 0, 4), 0);
    EXPECT_EQ(utf8_column(bytes(text), n, 1, 4), 1);
    EXPECT_EQ(utf8_column(bytes(text), n, 2, 4), 4);
    EXPECT_EQ(utf8_column(bytes(text), n, 5, 4), 6);
    EXPECT_EQ(utf8_column(bytes(text), n, 8, 4), 7);
    EXPECT_EQ(utf8_column(bytes(text), n, n, 4), 8);
    std::string ascii = "0123456789abcdef\tx0123456789";  // long runs take the eight-byte path
    EXPECT_EQ(utf8_column(bytes(ascii), size(ascii), size(ascii), 8), 35);
    EXPECT_EQ(utf8_column(bytes(ascii), size(ascii), 16, 8), 16);
    EXPECT_EQ(utf8_column(bytes(ascii), size(ascii), 17, 8), 24);
    std::string marked = "abcdefgh\xCC\x81x";  // the mark joins the last letter of an eight-byte run
    EXPECT_EQ(utf8_column(bytes(marked), size(marked), size(marked), 8), 9);
    struct Want {
        int column, index, found;
    } wants[] = {{0, 0, 0}, {1, 1, 1}, {3, 2, 4}, {4, 2, 4}, {5, 2, 4}, {6, 5, 6}, {7, 8, 7}, {8, 9, 8}, {50, 9, 8}};
    for (const Want& w : wants) {
        int found = -1;
        EXPECT_EQ(utf8_index_for_column(bytes(text), n, w.column, 4, &found), w.index) << w.column;
        EXPECT_EQ(found, w.found) << w.column;
    }
}

TEST(Utf8Properties, WordCharactersAndCase) {
    EXPECT_TRUE(is_unicode_word_char(0xE9));     // é
    EXPECT_TRUE(is_unicode_word_char(0x65E5));   // 日
    EXPECT_TRUE(is_unicode_word_char(0x0663));   // Arabic-Indic digit three
    EXPECT_TRUE(is_unicode_word_char(0x301));    // combining mark
    EXPECT_FALSE(is_unicode_word_char(0xAB));    // «
    EXPECT_FALSE(is_unicode_word_char(0x1F600));
    EXPECT_FALSE(is_unicode_word_char(0x3000));  // ideographic space
    EXPECT_EQ(unicode_upper(0xE9), 0xC9u);
    EXPECT_EQ(unicode_lower(0x416), 0x436u);
    EXPECT_EQ(unicode_fold(0x3A3), unicode_fold(0x3C2));  // Σ and final ς
    EXPECT_EQ(unicode_fold(0x3C3), unicode_fold(0x3C2));
    EXPECT_EQ(unicode_fold('A'), static_cast<uint32_t>('a'));
    EXPECT_EQ(unicode_fold(0x65E5), 0x65E5u);
}

TEST(Utf8Properties, PrefixIgnoringCase) {
    struct Case {
        const char* text;
        const char* prefix;
        bool expected;
    } cases[] = {
        {"Main.c", "ma", true},
        {"\xC3\x89t\xC3\xA9.txt", "\xC3\xA9T", true},      // Été.txt, éT
        {"\xD0\x94\xD0\xBE\xD0\xBA", "\xD0\xB4\xD0\x9E", true},  // Док, дО
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5", true},   // 日本, 日
        {"\xE9t\xE9", "\xE9T", true},                          // bytes that are not UTF-8: themselves
        {"\xE9t", "\xC9T", false},
        {"ab", "abc", false},
        {"", "", true},
        {"\xC3\xA9", "e", false},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_starts_with_nocase(c.text, c.prefix), c.expected) << c.text << " / " << c.prefix;
}

// The quick paths for scripts that never join and the tables behind them agree
// with utf8proc: every code point before a few followers of different break
// classes ends where utf8proc breaks and is as wide as utf8proc says.
TEST(Utf8Chars, EveryCodePointAgreesWithUtf8proc) {
    const uint32_t followers[] = {'a', 0xE9, 0x65E5, 0x301, 0x200D, 0x1F3FD, 0x1161, 0x11A8, 0x5D0, 0xFF21};
    unsigned char text[8];
    for (uint32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000) continue;
        auto point = static_cast<utf8proc_int32_t>(cp);
        int first = utf8_encode(cp, text);
        int width = utf8proc_charwidth(point);
        bool replaced = width == 0 || (cp < 0xA0) || is_bidi_control(cp);
        int expected_width = replaced ? 1 : width > 2 ? 2 : width;
        for (uint32_t after : followers) {
            int length = first + utf8_encode(after, text + first);
            utf8proc_int32_t state = 0;
            bool joined = !utf8proc_grapheme_break_stateful(point, static_cast<utf8proc_int32_t>(after), &state);
            Utf8Char c = utf8_char_at(text, length, 0);
            if (c.end != (joined ? length : first) || c.width != expected_width) {
                ADD_FAILURE() << std::hex << "U+" << cp << " before U+" << after << ": end " << c.end
                              << " width " << c.width;
                return;
            }
        }
    }
}

TEST(Utf8Columns, SkipStopsAtTheFirstCharacterReachingPastTheColumn) {
    // 0123456789, tab to 12, wide at 12-13, h + mark at 14, x at 15, then eight letters and a mark.
    std::string text = "0123456789\t\xE6\x97\xA5h\xCC\x81xabcdefgh\xCC\x81";
    struct Want {
        int target, pos, column;
    } wants[] = {{0, 0, 0}, {8, 8, 8}, {10, 10, 10}, {11, 10, 10}, {12, 11, 12}, {13, 11, 12},
                 {14, 14, 14}, {15, 17, 15}, {16, 18, 16}, {23, 25, 23}, {24, 28, 24}, {99, 28, 24}};
    for (const Want& w : wants) {
        int pos = 0, column = 0;
        utf8_skip_to_column(bytes(text), size(text), pos, column, w.target, 4);
        EXPECT_EQ(pos, w.pos) << w.target;
        EXPECT_EQ(column, w.column) << w.target;
    }
}
