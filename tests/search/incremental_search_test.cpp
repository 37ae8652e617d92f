/*
 * Tests the interactive search, again with all keys queued before search_command runs, and the
 * routines find_forward, find_backward and word_at_cursor called directly. Cursor positions read
 * "line:index", with lines counted from 1 and indexes from 0. A forward search leaves the cursor
 * just behind the match and a backward one on its first character, so the same match has two
 * positions depending on the direction it was reached from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "display/message_line.h"
#include "loop/key_reader.h"
#include "model/line.h"
#include "search/incremental_search.h"
#include "search/match.h"
#include "search/search_state.h"
#include "search_fixture.h"
#include "../support/buffer_fixture.h"

namespace {

// Handed to search_command as the key that started it. Pressing that key again during the search
// is queued as 0x13 with MOD_CTRL.
constexpr KeyCode CTRL_S = 0x1F13;

using IncrementalSearch = SearchTest;

// "ab" still fits at the match of "a", so the cursor only grows to 1:2; "abd" does not, and the
// search moves on to 1:7. Backspace must return to the match "ab" had, not look for another one
// from 1:7.
TEST_F(IncrementalSearch, TypingKeepsTheMatchAndBackspaceGoesBack) {
    show({"abc abd"});
    std::vector<std::string> at, shown;
    chars("a");
    note_cursor(at);
    chars("b");
    note_cursor(at);
    note_box(shown);
    chars("d");
    note_cursor(at);
    key(8);
    note_cursor(at);
    key(27);
    search_command(CTRL_S);

    EXPECT_EQ(at, (std::vector<std::string>{"1:1", "1:2", "1:7", "1:2"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Search: ab"}));
    EXPECT_EQ(cursor(), "1:2") << "Esc leaves the cursor on the last match";
    EXPECT_STREQ(search_state.previous, "ab");
    EXPECT_EQ(message(), "Search completed");
    EXPECT_FALSE(busy);
    EXPECT_TRUE(script_used_exactly());
}

// The third step forward fails and leaves the cursor at 3:7. Up from there gives 3:6, the start of
// the match the cursor stood behind, and only the next step back leaves the line, for 2:4.
TEST_F(IncrementalSearch, ArrowsStepBetweenMatchesAndSayWhenThereIsNoMore) {
    show({"one x", "two x", "three x"});
    std::vector<std::string> at, shown;
    chars("x");
    note_cursor(at);
    down();
    note_cursor(at);
    right();
    note_cursor(at);
    right();
    note_cursor(at);
    note_box(shown);
    special(VK_HOME);  // the message shows once
    note_box(shown);
    up();
    note_cursor(at);
    left();
    note_cursor(at);
    key(13);
    search_command(CTRL_S);

    EXPECT_EQ(at, (std::vector<std::string>{"1:5", "2:5", "3:7", "3:7", "3:6", "2:4"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"\"x\" not found", "Search: x"}));
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(IncrementalSearch, EnterAsTheFirstKeyRepeatsThePreviousSearch) {
    Buffer* b = show({"two", "one two"});
    std::strcpy(search_state.previous, "two");
    b->cursor_line = line_at(b, 2);
    std::vector<std::string> shown, at;
    note_box(shown);
    // With nothing typed yet, this Enter takes the string offered in brackets; the second Enter,
    // with a string present, ends the search.
    key(13);
    note_cursor(at);
    note_box(shown);
    key(13);
    search_command(CTRL_S);

    EXPECT_EQ(shown, (std::vector<std::string>{"Search: [two]", "Search: two"}));
    EXPECT_EQ(at, (std::vector<std::string>{"2:7"}));
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(IncrementalSearch, InvokingKeyAgainTakesTheWordUnderTheCursor) {
    Buffer* b = show({"alpha beta gamma beta"});
    // Index 8 is inside the first "beta", columns 6 to 9. The first press finds that very word and
    // ends at 1:10; the second goes on to the next one, at 1:21.
    b->cursor_index = 8;
    std::vector<std::string> at;
    key(0x13, MOD_CTRL);
    note_cursor(at);
    key(0x13, MOD_CTRL);
    note_cursor(at);
    key(27);
    search_command(CTRL_S);

    EXPECT_EQ(at, (std::vector<std::string>{"1:10", "1:21"}));
    EXPECT_STREQ(search_state.previous, "beta");
}

TEST_F(IncrementalSearch, FoldedLinesAreSearchedAndOpened) {
    Buffer* b = show({"top", "  hidden needle", "  more", "end"});
    // Puts the matching line inside a closed fold, so the search has to look past the visible
    // lines.
    close_fold(b, 1, 3);
    chars("needle");
    key(13);
    search_command(CTRL_S);

    EXPECT_EQ(cursor(), "2:15");
    EXPECT_FALSE(is_fold_header(line_at(b, 1))) << "the fold hiding the match was opened";
}

// "AB" is no whole word anywhere, so the cursor waits at the start, 1:0. "ABC" passes over
// "ABC_x", where the word goes on, and "abc", which differs in case, and ends at 2:7. Erasing the
// C leaves "AB" without a match again.
TEST_F(IncrementalSearch, KeywordModeFindsWholeWordsAndBackspaceReturnsToTheStart) {
    SearchMode = SEARCH_KEYWORD;
    show({"ABC_x abc", "x = ABC;"});
    std::vector<std::string> at;
    chars("AB");
    note_cursor(at);
    chars("C");
    note_cursor(at);
    key(8);
    note_cursor(at);
    key(27);
    search_command(CTRL_S);

    EXPECT_EQ(at, (std::vector<std::string>{"1:0", "2:7", "1:0"}));
}

TEST_F(IncrementalSearch, ControlKeysAreIgnoredAndTabIsText) {
    show({"a\tb", "ab"});
    chars("a");
    key(0x0B, MOD_CTRL);  // ctrl+K
    special(VK_HOME);
    chars("\tb");
    key(13);
    search_command(CTRL_S);

    EXPECT_EQ(cursor(), "1:3");
    EXPECT_STREQ(search_state.previous, "a\tb");
}

TEST_F(IncrementalSearch, AClickEndsTheSearchLikeEnter) {
    show({"abc"});
    chars("b");
    // The cursor is still expected at the end of the match, 1:2, after the click.
    click(5, 5);
    search_command(CTRL_S);

    EXPECT_EQ(cursor(), "1:2");
    EXPECT_EQ(message(), "Search completed");
    EXPECT_TRUE(script_used_exactly());
}

struct FindCase {
    const char* string;
    // skip passes over the match the cursor is already at, as a step to the next or previous one
    // needs.
    bool forward, skip;
    int line, index;      // cursor before
    int result;
    const char* after;    // cursor after
};

class FindRoutines : public SearchTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(FindRoutines, StartColumnsAndResults) {
    const FindCase& c = GetParam();
    Buffer* b = show({"ab ab", "", "xab"});
    b->cursor_line = line_at(b, c.line);
    b->cursor_index = c.index;
    int result = c.forward ? find_forward(c.string, c.skip) : find_backward(c.string, c.skip);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(cursor(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    FindStarts, FindRoutines,
    ::testing::Values(
        // forward: an unskipped search re-tests the match that ends at the cursor
        FindCase{"ab", true, false, 1, 2, FIND_FOUND, "1:2"}, FindCase{"ab", true, true, 1, 2, FIND_FOUND, "1:5"},
        FindCase{"ab", true, true, 1, 5, FIND_FOUND, "3:3"}, FindCase{"ab", true, true, 3, 3, FIND_NONE_FORWARD, "3:3"},
        FindCase{"zz", true, false, 1, 0, FIND_NONE_FORWARD, "1:0"},
        // backward: the cursor column itself is tried unless skipping
        FindCase{"ab", false, false, 1, 3, FIND_FOUND, "1:3"}, FindCase{"ab", false, true, 1, 3, FIND_FOUND, "1:0"},
        FindCase{"ab", false, true, 3, 1, FIND_FOUND, "1:3"}, FindCase{"ab", false, true, 1, 0, FIND_NONE_BACKWARD, "1:0"},
        FindCase{"ab", false, false, 3, 3, FIND_FOUND, "3:1"}));

struct WordCase {
    const char* line;
    int index;
    const char* word;
};

class WordAtCursor : public SearchTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(WordAtCursor, OnOrJustAfterAWord) {
    Buffer* b = show({GetParam().line});
    b->cursor_index = GetParam().index;
    char word[SEARCH_TEXT_SIZE];
    word_at_cursor(word);
    EXPECT_STREQ(word, GetParam().word);
}

// A cursor just behind a word still counts as on it: index 9, the semicolon, gives "value" and
// index 3, the space, gives "int". Between two spaces there is no word and the result is empty. An
// index past the end of the line acts like its end, so "x" at 5 gives "x".
INSTANTIATE_TEST_SUITE_P(WordCases, WordAtCursor,
                         ::testing::Values(WordCase{"int value;", 6, "value"}, WordCase{"int value;", 4, "value"},
                                           WordCase{"int value;", 9, "value"}, WordCase{"int value;", 3, "int"},
                                           WordCase{"a  b", 2, ""}, WordCase{"$x_1#\\ y", 0, "$x_1#\\"},
                                           WordCase{"x", 5, "x"}));

TEST_F(IncrementalSearch, WordIsCutAt79Characters) {
    show({std::string(100, 'w')});
    // Has to hold the 79 characters and the closing null.
    char word[SEARCH_TEXT_SIZE];
    word_at_cursor(word);
    EXPECT_EQ(std::string(word), std::string(79, 'w'));
}

}  // namespace
