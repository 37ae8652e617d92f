/*
 * Checks the small text helpers against fixed tables of inputs and results, with no shared
 * fixture, so the tests can run in any order. The tables concentrate on edges: where parsing
 * stops, what an empty string gives, and which codes each character filter lets through. Loops
 * print the failing input, since the line number alone would not tell the cases apart.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "util/path_text.h"

// A leading 0 selects octal, so "0777" is 7*64 + 7*8 + 7 = 511, while "08" stops at the 8 and
// leaves 0. Only a lower-case x starts hex: "0X1F" ends at the X.
TEST(ParseNumber, BasesSignsAndStops) {
    struct Case {
        const char* text;
        long value;
    } cases[] = {
        {"", 0},      {"12", 12},      {"12ab", 12}, {"-5", -5},     {"010", 8},
        {"08", 0},    {"0x1F", 31},    {"0X1F", 0},  {"0x", 0},      {"-0x10", -16},
        {"0777", 511}, {"abc", 0},     {"9z", 9},    {"-", 0},       {"0xfFz", 255},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
    // Absurdly long digit runs saturate instead of overflowing.
    EXPECT_GT(parse_number(std::string(60, '9').c_str()), 0);
}

TEST(NumberToText, DecimalHexAndBadBase) {
    char buffer[40];
    EXPECT_STREQ(number_to_text(255, buffer, 16), "FF");
    EXPECT_STREQ(number_to_text(-42, buffer, 10), "-42");
    EXPECT_STREQ(number_to_text(0, buffer, 10), "0");
    // An unsupported base yields a fixed text rather than a null pointer or an empty string.
    EXPECT_STREQ(number_to_text(255, buffer, 8), "itoa oops!");
}

TEST(CompareNocase, ResultsAndLimits) {
    EXPECT_EQ(compare_nocase("Hello", "hELLO"), 0);
    EXPECT_LT(compare_nocase("abc", "abd"), 0);
    EXPECT_GT(compare_nocase("abcd", "abc"), 0);
    EXPECT_EQ(compare_nocase_n("abcx", "ABCY", 3), 0);
    // The order of the arguments matters here: a shorter first text counts as equal to a longer
    // second one, which makes this a prefix test.
    EXPECT_EQ(compare_nocase_n("ab", "abcdef", 10), 0);  // stops at the end of a
    EXPECT_NE(compare_nocase_n("abd", "abc", 3), 0);
}

TEST(ErrorText, KnownAndUnknownNumbers) {
    EXPECT_STREQ(error_text_for(0), "Error");
    EXPECT_STREQ(error_text_for(ENOENT), "No such file or directory");
    EXPECT_STREQ(error_text_for(ENOMEM), "Not enough memory");
    EXPECT_STREQ(error_text_for(ENAMETOOLONG), "File name too long");
    EXPECT_STREQ(error_text_for(ENOSPC), "No space left on drive");
    // Numbers without a text of vux's own get the system's text.
    EXPECT_STREQ(error_text_for(ELOOP), "Too many levels of symbolic links");
    EXPECT_STREQ(error_text_for(EDQUOT), "Disk quota exceeded");
    EXPECT_STREQ(error_text_for(ENOTSUP), "Operation not supported");
    // The call without an argument reads errno, so it is set immediately before.
    errno = -1;
    EXPECT_STREQ(error_text(), "Error");
}

TEST(CharacterFilters, Sets) {
    EXPECT_TRUE(is_file_char('a'));
    EXPECT_TRUE(is_file_char(' '));
    for (int c : {0, 31, int('"'), int('\''), int('<'), int('>'), 127, 128, 255}) EXPECT_FALSE(is_file_char(c)) << c;
    EXPECT_FALSE(is_file_char_no_space(' '));
    // Typed characters (code points) join file names from U+00A0 on; byte keys never do.
    for (int c : {0xA0, 0xE9, 0x65E5, int('a')}) EXPECT_TRUE(is_file_name_char(c)) << c;
    // -23 is the byte 0xE9 held in a signed char; it must not pass as the code point U+00E9.
    for (int c : {0x9F, 0x80, -23, int('<'), 31}) EXPECT_FALSE(is_file_name_char(c)) << c;
    for (int c : {int('~'), int(' '), 0xA0, 0xE9, 0x1F600}) EXPECT_TRUE(is_print_char(c)) << c;
    for (int c : {127, 31, 0x80, 0x9F, -23}) EXPECT_FALSE(is_print_char(c)) << c;
    EXPECT_TRUE(is_any_char(255));
    EXPECT_FALSE(is_any_char(0));
    EXPECT_TRUE(all_number_chars("0x1F"));
    // Empty text passes, so a true result does not prove there is a digit.
    EXPECT_TRUE(all_number_chars(""));
    EXPECT_FALSE(all_number_chars("12g"));
    for (char c : {'_', '#', '$', '\\', 'Z', '0'}) EXPECT_TRUE(is_word_char(c)) << c;
    for (char c : {' ', '\t', '-', '.'}) EXPECT_FALSE(is_word_char(c)) << c;
}

TEST(PathText, StripExtensionAndAddSeparator) {
    struct Case {
        const char* in;
        const char* out;
    } strips[] = {{"archive.tar.gz", "archive.tar"}, {"dir.d/file", "dir.d/file"}, {"x", "x"}, {"a/b.c", "a/b"}};
    for (const Case& c : strips) {
        std::string path = c.in;
        strip_extension(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
    // A backslash does not count as a separator and still gets a slash after it. Empty stays
    // empty, as adding one would turn it into the root directory.
    Case seps[] = {{"/src", "/src/"}, {"/src/", "/src/"}, {"/tmp/a\\", "/tmp/a\\/"}, {"", ""}};
    for (const Case& c : seps) {
        std::string path = c.in;
        add_separator(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
}
