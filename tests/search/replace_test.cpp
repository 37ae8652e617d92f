#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loop/commands.h"
#include "model/undo.h"
#include "search/incremental_search.h"
#include "search/search_state.h"
#include "search_fixture.h"
#include "term/screen.h"

namespace {

constexpr KeyCode CTRL_S = 0x1F13;

class Replace : public SearchTest {
protected:
    // Types the search string, ctrl+R and the replacement, then the answers:
    // U Up, R Right, A ctrl+Enter, E Esc, any other character as typed.
    void replace_keys(const std::string& search, const std::string& replacement, const std::string& answers) {
        chars(search);
        ctrl('r');
        chars(replacement);
        key(13);
        for (char answer : answers) {
            if (answer == 'U') up();
            else if (answer == 'R') right();
            else if (answer == 'A') ctrl_enter();
            else if (answer == 'E') key(27);
            else chars(std::string(1, answer));
        }
    }
};

struct AnswerCase {
    const char* answers;
    const char* text;
    const char* message;
};

class ReplaceAnswers : public Replace, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ReplaceAnswers, EachAnswerReplacesSkipsOrStops) {
    show({"a1 a2 a3 a4"});
    replace_keys("a", "b", GetParam().answers);
    search_command(CTRL_S);
    EXPECT_EQ(text(), GetParam().text);
    EXPECT_EQ(message(), GetParam().message);
    EXPECT_TRUE(script_used_exactly());
}

INSTANTIATE_TEST_SUITE_P(
    ReplaceAnswerCases, ReplaceAnswers,
    ::testing::Values(AnswerCase{"ynyE", "b1 a2 b3 a4", "2 replacements done"},
                      AnswerCase{" \rYE", "b1 b2 b3 a4", "3 replacements done"},
                      AnswerCase{"nUyE", "b1 a2 a3 a4", "1 replacement done"},   // Up goes back to the match before
                      AnswerCase{"yRyE", "b1 a2 b3 a4", "2 replacements done"},  // Right skips like n
                      AnswerCase{"nnnnyE", "a1 a2 a3 a4", "0 replacements done"},  // no match after "Not found"
                      AnswerCase{"nnnnUy", "a1 a2 a3 b4", "1 replacement done"},  // Up after "Not found": the last match
                      AnswerCase{"A", "b1 b2 b3 b4", "4 replacements done"},
                      AnswerCase{"nyA", "a1 b2 b3 b4", "3 replacements done"},
                      AnswerCase{"yyyy", "b1 b2 b3 b4", "4 replacements done"}));  // the last one ends the loop

TEST_F(Replace, TheLoopSaysWhatItAsksAndWhatKeysMean) {
    show({"a1 a2"});
    std::vector<std::string> shown;
    std::string hint;
    chars("a");
    ctrl('r');
    chars("b");
    key(13);
    note_box(shown);
    peek([&] { hint = row_text(screen.height - 1); });
    chars("q");
    note_box(shown);
    chars("n");
    note_box(shown);
    chars("n");
    note_box(shown);
    key(27);
    search_command(CTRL_S);

    EXPECT_EQ(shown, (std::vector<std::string>{
                         "Replace \"a\" with \"b\" ?",
                         "SPACE, ENTER, y = replace  \xB3  n = skip  \xB3  ctrl+ENTER = replace all",
                         "Replace \"a\" with \"b\" ?",
                         "Not found",
                     }));
    EXPECT_EQ(hint.substr(hint.size() - 27), "ctrl+Enter to replace all-+");
    EXPECT_EQ(text(), "a1 a2");
    EXPECT_EQ(message(), "0 replacements done");
}

TEST_F(Replace, ReplaceAllNeverSearchesInsideWhatItInserted) {
    show({"aaa"});
    replace_keys("a", "aa", "A");
    search_command(CTRL_S);
    EXPECT_EQ(text(), "aaaaaa");
    EXPECT_EQ(message(), "3 replacements done");
}

TEST_F(Replace, ReadOnlyBufferRefusesWithoutAsking) {
    show({"abc"}, BUF_READONLY);
    chars("b");
    ctrl('r');
    search_command(CTRL_S);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(message(), "File is read-only");
    EXPECT_STREQ(search_state.previous, "b");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(Replace, NoStringAnywhereSaysSo) {
    show({"abc"});
    ctrl('r');
    search_command(CTRL_S);
    EXPECT_EQ(message(), "No search string");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(Replace, EmptyStringTakesThePreviousAndTheLastReplacementIsTheDefault) {
    show({"x y x"});
    std::strcpy(search_state.previous, "x");
    std::strcpy(search_state.replacement, "zz");
    ctrl('r');
    key(13);  // keeps the default answer
    ctrl_enter();
    search_command(CTRL_S);
    EXPECT_EQ(text(), "zz y zz");
    EXPECT_EQ(message(), "2 replacements done");
}

TEST_F(Replace, CancelledPromptChangesNothingAndSaysNothing) {
    show({"abc"});
    chars("b");
    ctrl('r');
    key(27);
    search_command(CTRL_S);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(Replace, UndoTakesTheReplacementsBack) {
    Buffer* b = show({"a-a"});
    b->undo = new_undo_group(b->undo);
    replace_keys("a", "bcd", "A");
    search_command(CTRL_S);
    ASSERT_EQ(text(), "bcd-bcd");
    cmd_undo(0);
    EXPECT_EQ(text(), "a-a");
}

// A replacement that would make the line too long leaves its match in place,
// in a single replacement and in a replace-all that reaches the limit; Undo
// then gives back exactly the text before.
TEST_F(Replace, ReplacementThatDoesNotFitLeavesTheMatch) {
    const std::string full = "c" + std::string(MAX_TEXT - 2, 'a') + "z";
    Buffer* b = show({full});
    b->undo = new_undo_group(b->undo);
    std::string shown;
    replace_keys("z", "zzz", "y");
    peek([&] { shown = screen_rows(); });
    key(27);  // acknowledges the alert
    search_command(CTRL_S);
    EXPECT_TRUE(text() == full) << "the match is gone";
    EXPECT_NE(shown.find("Line too long"), std::string::npos) << shown;

    std::string xs = std::string(10, 'x') + std::string(MAX_TEXT - 13, 'a');
    b = show({xs});
    b->undo = new_undo_group(b->undo);
    replace_keys("x", "xy", "A");
    key(27);
    search_command(CTRL_S);
    EXPECT_TRUE(text() == "xyxyxy" + xs.substr(3)) << "the first three fit, the others stay";
    cmd_undo(0);
    EXPECT_TRUE(text() == xs) << "Undo gives back the text before";
    EXPECT_TRUE(script_used_exactly());
}

// A replace-all whose undo record grew past the limit leaves nothing of itself to
// undo: no part of the replacements comes back, and Undo says the list is empty.
TEST_F(Replace, ReplaceAllTooBigToUndoLeavesNoPartialRecord) {
    std::vector<std::string> lines(400, std::string(20, ' ') + "ab ab ab ab ab ab ab ab ab ab");
    Buffer* b = show(lines);
    b->undo = new_undo_group(b->undo);
    replace_keys("ab", "x", "A");
    search_command(CTRL_S);
    const std::string replaced = text();
    EXPECT_EQ(replaced.find("ab"), std::string::npos);
    cmd_undo(0);
    EXPECT_TRUE(text() == replaced) << "part of the replacements came back";
    EXPECT_EQ(message(), "The undo list is empty");
}

}  // namespace
