#include <gtest/gtest.h>

#include <string>

#include "search/match.h"

namespace {

struct MatchCase {
    int mode;
    const char* pattern;
    const char* line;
    int first;  // first matching column from 0, -1 for none
    int last;   // last matching column, -1 for none
};

class MatchRules : public ::testing::TestWithParam<MatchCase> {};

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

TEST_P(MatchRules, FirstAndLastMatchOfTheLine) {
    const MatchCase& c = GetParam();
    SearchPattern pattern = make_pattern(c.pattern, c.mode);
    std::string line = c.line;
    int n = static_cast<int>(line.size());
    EXPECT_EQ(find_in_line(pattern, bytes(line), n, 0), c.first);
    EXPECT_EQ(find_in_line_backward(pattern, bytes(line), n, n), c.last);
    // match_at agrees with the scanners at every column.
    int first = -1, last = -1;
    for (int column = 0; column <= n; ++column)
        if (match_at(pattern, bytes(line), n, column)) {
            if (first < 0) first = column;
            last = column;
        }
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    SearchModes, MatchRules,
    ::testing::Values(
        // relaxed: both sides compared as lower case
        MatchCase{SEARCH_RELAXED, "ABC", "abc", 0, 0}, MatchCase{SEARCH_RELAXED, "ABC", "subABCstrings", 3, 3},
        MatchCase{SEARCH_RELAXED, "abc", "xAbC aBc", 1, 5}, MatchCase{SEARCH_RELAXED, "a-b", "A-B a-B", 0, 4},
        MatchCase{SEARCH_RELAXED, "\xe4x", "\xc4x \xe4X", 3, 3},  // only A-Z have a lower case
        // case sensitive
        MatchCase{SEARCH_CASE, "ABC", "abc", -1, -1}, MatchCase{SEARCH_CASE, "ABC", "subABCstrings", 3, 3},
        MatchCase{SEARCH_CASE, "aa", "aaa", 0, 1},
        // a candidate (its pivot and second bytes fit) that fails, just before the match at the line's end
        MatchCase{SEARCH_CASE, "abb", "aabb", 1, 1},
        // keyword: whole words; "_" is a word character
        MatchCase{SEARCH_KEYWORD, "ABC", "abc", -1, -1}, MatchCase{SEARCH_KEYWORD, "ABC", "subABCstrings", -1, -1},
        MatchCase{SEARCH_KEYWORD, "ABC", "x = ABC;", 4, 4}, MatchCase{SEARCH_KEYWORD, "ABC", "ABC_x", -1, -1},
        MatchCase{SEARCH_KEYWORD, "ABC", "ABC", 0, 0}, MatchCase{SEARCH_KEYWORD, "x", "#x x$ (x)", 7, 7},
        MatchCase{SEARCH_KEYWORD, "a.b", "xa.b a.b_ a.b.c", 10, 10},
        // never across the end of the line
        MatchCase{SEARCH_RELAXED, "abcd", "abc", -1, -1}, MatchCase{SEARCH_CASE, "c", "", -1, -1}));

TEST(MatchScan, StartColumnsBoundTheScanBothWays) {
    SearchPattern pattern = make_pattern("ab", SEARCH_RELAXED);
    std::string line = "ab ab ab";
    EXPECT_EQ(find_in_line(pattern, bytes(line), 8, 1), 3);
    EXPECT_EQ(find_in_line(pattern, bytes(line), 8, 7), -1);
    EXPECT_EQ(find_in_line_backward(pattern, bytes(line), 8, 5), 3);
    EXPECT_EQ(find_in_line_backward(pattern, bytes(line), 8, 2), 0);
    EXPECT_EQ(find_in_line_backward(pattern, bytes(line), 8, -1), -1);
}

TEST(MatchScan, RelaxedLettersMatchInEitherCaseAtTheNearestCandidate) {
    // The pivot byte is a letter here, so both of its cases are scanned for.
    SearchPattern pattern = make_pattern("xy", SEARCH_RELAXED);
    std::string line = "Xz xZ xY Xy";
    EXPECT_EQ(find_in_line(pattern, bytes(line), 11, 0), 6);
    EXPECT_EQ(find_in_line(pattern, bytes(line), 11, 7), 9);
    EXPECT_EQ(find_in_line_backward(pattern, bytes(line), 11, 8), 6);
}

// An empty line has no text: its pointer is null. The empty pattern matches at its
// start, any other pattern nowhere, and no byte function is handed the null pointer
// (the sanitizer build checks that).
TEST(MatchScan, EmptyLineWithoutTextInEveryMode) {
    for (int mode : {SEARCH_RELAXED, SEARCH_CASE, SEARCH_KEYWORD})
        for (const char* text : {"", "a"}) {
            SearchPattern pattern = make_pattern(text, mode);
            int expected = *text ? -1 : 0;
            EXPECT_EQ(find_in_line(pattern, nullptr, 0, 0), expected) << mode << text;
            EXPECT_EQ(find_in_line_backward(pattern, nullptr, 0, 0), expected) << mode << text;
            EXPECT_EQ(match_at(pattern, nullptr, 0, 0), !*text) << mode << text;
        }
}

// The forward scan passes over a pivot byte whose second byte does not fit:
// that byte must still take every form the rules let it take.
TEST(MatchScan, SecondByteTakesWhatTheRulesAccept) {
    const struct {
        int mode;
        bool utf8;
        const char* pattern;
        const char* line;
        int first;
    } cases[] = {
        {SEARCH_RELAXED, false, "count", "xcoun COUNT", 6},       // the other case of a letter
        {SEARCH_RELAXED, false, "/*x", "/* a /*X", 5},            // a frequent pivot, a letter after it
        {SEARCH_RELAXED, true, "caf\xc3\xa9", "cafe CAF\xc3\x89", 5},  // never a byte of a folded character
        {SEARCH_RELAXED, true, "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", 0},
        {SEARCH_CASE, false, "a*b", "a*c a*B a*b", 8},
        {SEARCH_CASE, false, "***", "** * ***", 5},               // every byte is the pivot's
        {SEARCH_KEYWORD, false, "ab", "xab ab", 4},
    };
    for (const auto& c : cases) {
        SearchPattern pattern = make_pattern(c.pattern, c.mode, c.utf8);
        std::string line = c.line;
        EXPECT_EQ(find_in_line(pattern, bytes(line), static_cast<int>(line.size()), 0), c.first) << c.pattern;
    }
}

TEST(MatchScan, PatternIsCutAt79Characters) {
    std::string long_text(100, 'q');
    SearchPattern pattern = make_pattern(long_text.c_str(), SEARCH_CASE);
    EXPECT_EQ(pattern.length, 79);
}

}  // namespace

namespace {

// Text of UTF-8 buffers: relaxed mode folds the case of non-ASCII letters,
// keyword mode counts Unicode letters as word characters, and no pattern
// matches inside a character.
class Utf8MatchRules : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Utf8MatchRules, FirstAndLastMatchOfTheLine) {
    const MatchCase& c = GetParam();
    SearchPattern pattern = make_pattern(c.pattern, c.mode, true);
    std::string line = c.line;
    int n = static_cast<int>(line.size());
    const auto* text = reinterpret_cast<const unsigned char*>(line.data());
    EXPECT_EQ(find_in_line(pattern, text, n, 0), c.first);
    EXPECT_EQ(find_in_line_backward(pattern, text, n, n), c.last);
    int first = -1, last = -1;
    for (int column = 0; column <= n; ++column)
        if (match_at(pattern, text, n, column)) {
            if (first < 0) first = column;
            last = column;
        }
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, Utf8MatchRules,
    ::testing::Values(
        MatchCase{SEARCH_RELAXED, "caf\xC3\xA9", "CAF\xC3\x89 caf\xC3\xA9", 0, 6},          // É folds to é
        MatchCase{SEARCH_RELAXED, "\xD0\x96\xD0\xB8", "x \xD0\xB6\xD0\x98", 2, 2},          // Жи / жИ
        MatchCase{SEARCH_RELAXED, "\xCF\x83", "\xCE\xA3 \xCF\x82", 0, 3},                   // σ finds Σ and ς
        MatchCase{SEARCH_RELAXED, "\xC3\xA9", "\xC3\x89t\xC3\xA9", 0, 3},                   // a pattern of one letter only
        MatchCase{SEARCH_CASE, "caf\xC3\xA9", "CAF\xC3\x89 caf\xC3\xA9", 6, 6},             // exact stays exact
        MatchCase{SEARCH_RELAXED, "\xA9", "caf\xC3\xA9", 4, 4},                             // a lone byte is still a byte
        MatchCase{SEARCH_RELAXED, "\xE6\x97\xA5", "\xE6\x97\xA5\xE6\x9C\xAC", 0, 0},
        MatchCase{SEARCH_KEYWORD, "na", "na\xC3\xAFve na", 7, 7},                           // ï is a word character
        MatchCase{SEARCH_KEYWORD, "\xE6\x97\xA5", "\xE6\x97\xA5\xE6\x9C\xAC \xE6\x97\xA5", 7, 7},
        MatchCase{SEARCH_KEYWORD, "ok", "\xC2\xABok\xC2\xBB", 2, 2},                        // « » are not
        // Whole characters only: a letter is not found in the letter of a letter with a
        // mark, nor a mark in one, in any mode; a pattern holding the whole character is.
        MatchCase{SEARCH_CASE, "q", "q\xCC\x83 q", 4, 4},
        MatchCase{SEARCH_RELAXED, "Q", "q\xCC\x83x q", 5, 5},
        MatchCase{SEARCH_RELAXED, "\xCC\x83", "q\xCC\x83x", -1, -1},
        MatchCase{SEARCH_RELAXED, "q\xCC\x83", "aq\xCC\x83 q", 1, 1},
        MatchCase{SEARCH_RELAXED, "e", "\xE0\xA4\x95\xE0\xA5\x8D" "e", 6, 6},
        MatchCase{SEARCH_CASE, "\xE0\xA4\x95", "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\x95", 6, 6}));

}  // namespace
