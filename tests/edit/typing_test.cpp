/*
 * Feeds commands through run to small buffers and compares the text, cursor and message that
 * result. A test loads its lines first, because load sets up the buffer b that put_cursor, run and
 * text work on, then places the cursor and runs a command. Tab settings, the remembered position
 * and message_text live outside the buffer, so they are set again before they matter. Tests that
 * split, join or fold lines also check the line structure, which a comparison of the text alone
 * would miss.
 */
#include <string>
#include <vector>

#include "../model/edit_fixture.h"
#include "config/config.h"
#include "edit/typing.h"
#include "edit/selection.h"

namespace {

// Puts the tab settings and the remembered position back before each test, so one that sets
// LoadTabSize to 0 for real tabs does not change what the next one inserts.
class TypingTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        reset_remembered_position();
        TabSize = 4;
        LoadTabSize = 8;  // blank mode
    }
    // Selects from the anchor to the cursor. The cursor must stand at the anchor when mark_block
    // runs and move only afterwards; the last call then brings the selection span in line with the
    // moved cursor.
    void select(int anchor_line, int anchor_index, int line, int index) {
        put_cursor(anchor_line, anchor_index);
        mark_block();
        put_cursor(line, index);
        update_selection_span();
    }
    void expect_invariants() { EXPECT_EQ(check_line_invariants(b), ""); }
};

TEST_F(TypingTest, OverwriteReplacesAndAppendsAtTheEnd) {
    load({"abc"});
    run(C_INSERT_MODE);
    type("XY");
    EXPECT_EQ(text(), "XYc");
    // Index 3 is the end of the line, where there is no byte to replace, so Z is appended even in
    // overwrite mode.
    put_cursor(1, 3);
    type("Z");
    EXPECT_EQ(text(), "XYcZ");
    run(C_INSERT_MODE);
    put_cursor(1, 0);
    type("-");
    EXPECT_EQ(text(), "-XYcZ");
}

// For a cursor inside the indentation second_line is the whole new line; otherwise it is just the
// indentation, and the test appends the text that stood after the cursor.
struct EnterCase {
    int cursor_index;
    int load_tab_size;
    const char* second_line;
};

TEST_F(TypingTest, EnterWithAutoIndent) {
    const EnterCase cases[] = {
        {2, 8, "      x = 1"},           // inside the indentation: no indent
        {8, 8, "        "},              // after it: blanks in blank mode
        {8, 0, "\t\t"},                  // real tabs: one per tab stop
        {11, 8, "        "},             // at the end of the line
    };
    for (const EnterCase& c : cases) {
        LoadTabSize = c.load_tab_size;
        load({"        x = 1"}, BUF_AUTOINDENT);
        put_cursor(1, c.cursor_index);
        run(C_INSERT_CR);
        // With the cursor at 2, six of the eight blanks move down with the text and nothing is
        // added. At 8 with LoadTabSize 0, the indentation of 8 columns becomes two tabs of 4.
        std::string expected_rest = std::string("        x = 1").substr(c.cursor_index);
        if (c.cursor_index == 2) {
            EXPECT_EQ(line(2), c.second_line);
        }
        else EXPECT_EQ(line(2), c.second_line + expected_rest);
        EXPECT_EQ(cursor_number(), 2);
        expect_invariants();
        free_all_buffers();
    }
}

// From column 6 the next stop is 8, so two blanks go in. With LoadTabSize 0 a tab byte is inserted
// instead.
TEST_F(TypingTest, TabInsertsToTheNextStopOrATab) {
    load({"abcdef"});
    put_cursor(1, 6);
    run(C_INSERT_TAB);
    EXPECT_EQ(text(), "abcdef  ");
    EXPECT_EQ(b->cursor_index, 8);
    LoadTabSize = 0;
    run(C_INSERT_TAB);
    EXPECT_EQ(text(), "abcdef  \t");
}

// From column 6 the previous stop is 4, so two blanks go at once. A real tab already spans a whole
// stop, so there one byte is removed.
TEST_F(TypingTest, BackspaceInIndentationGoesToThePreviousStop) {
    load({"        x"});
    put_cursor(1, 6);
    run(C_DELETE_PREVIOUS);
    EXPECT_EQ(text(), "      x");
    EXPECT_EQ(b->cursor_index, 4);
    load({"\t\tx"});
    put_cursor(1, 2);
    run(C_DELETE_PREVIOUS);
    EXPECT_EQ(text(), "\tx");
}

TEST_F(TypingTest, BackspaceAtLineStartJoinsTheLastHiddenLineOfAFold) {
    load({"header", "  hidden", "after"});
    close_fold(b, 1, 2);
    put_cursor(3, 0);
    run(C_DELETE_PREVIOUS);
    EXPECT_EQ(text(), "header\n  hiddenafter");
    EXPECT_FALSE(is_fold_header(line_at(b, 1)));
    EXPECT_EQ(cursor_number(), 2);
    EXPECT_EQ(b->cursor_index, 8);
    expect_invariants();
}

// The next line in the buffer is the hidden one, so that is what joins the header, not the visible
// "after".
TEST_F(TypingTest, DeleteAtEndOfFoldHeaderOpensTheFold) {
    load({"header", "  hidden", "after"});
    close_fold(b, 1, 2);
    put_cursor(1, 6);
    run(C_DELETE_NEXT);
    EXPECT_EQ(text(), "header  hidden\nafter");
    expect_invariants();
}

TEST_F(TypingTest, TabAndBackspaceShiftASelectedBlock) {
    load({"  one", "", "    two", "three"});
    select(1, 0, 3, 2);
    run(C_INSERT_TAB);  // the cursor line is indented by 4: a full stop of 4
    // The empty line gets no blanks, so indenting leaves no trailing blanks behind. The anchor at
    // index 0 stays put, which keeps the whole first line selected for the unindent that follows.
    EXPECT_EQ(text(), "      one\n\n        two\nthree");
    EXPECT_EQ(line_number_of(b, b->anchor_line), 1);
    EXPECT_EQ(b->anchor_index, 0);
    EXPECT_EQ(b->cursor_index, 6);  // still before "two"
    run(C_DELETE_PREVIOUS);         // unindent by 8 mod 4 = 0, so by 4
    EXPECT_EQ(text(), "  one\n\n    two\nthree");
    EXPECT_EQ(b->cursor_index, 2);
    expect_invariants();
}

// A selection that ends at index 0 of a line leaves that line unchanged, yet its indentation still
// decides the amount.
TEST_F(TypingTest, BlockIndentByWhatTheCursorLineNeeds) {
    load({"a", "  b", "c", "d"});
    select(1, 0, 4, 0);  // lines 1-3: the cursor stands at the start of line 4
    run(C_INSERT_TAB);   // the cursor line "d" has indent 0: n = 4
    EXPECT_EQ(text(), "    a\n      b\n    c\nd");
    EXPECT_EQ(cursor_number(), 4);
    EXPECT_EQ(b->cursor_index, 0);
}

struct CaseCase {
    const char* line;
    int index;
    CommandId command;
    const char* result;
    int cursor_after;
};

// Conversion starts at the cursor, skips blanks to reach a word and leaves the cursor behind it:
// from index 2 of "hello world" just "llo" changes and the cursor ends at 5. Underscores and
// digits belong to the word. With no word left, the cursor goes to the end of the line.
TEST_F(TypingTest, CaseConversionOfTheRestOfTheWord) {
    const CaseCase cases[] = {
        {"hello world", 2, C_UPPER_CASE, "heLLO world", 5},
        {" hello", 0, C_UPPER_CASE, " HELLO", 6},
        {"ABC_D1 e", 1, C_LOWER_CASE, "Abc_d1 e", 6},
        {"x   ", 1, C_UPPER_CASE, "x   ", 4},
    };
    for (const CaseCase& c : cases) {
        load({c.line});
        put_cursor(1, c.index);
        run(c.command);
        EXPECT_EQ(text(), c.result) << c.line;
        EXPECT_EQ(b->cursor_index, c.cursor_after) << c.line;
        free_all_buffers();
    }
}

// At the end of a line nothing is under the cursor, so the last two bytes are exchanged. At index
// 0 there is no byte before it and the line stays as it is.
TEST_F(TypingTest, TransposeExchangesTheBytesBeforeAndUnderTheCursor) {
    load({"ab"});
    put_cursor(1, 2);
    run(C_TRANSPOSE);
    EXPECT_EQ(text(), "ba");
    EXPECT_EQ(b->cursor_index, 2);
    load({"abc"});
    put_cursor(1, 1);
    run(C_TRANSPOSE);
    EXPECT_EQ(text(), "bac");
    put_cursor(1, 0);
    run(C_TRANSPOSE);
    EXPECT_EQ(text(), "bac");
}

struct BraceCase {
    std::vector<std::string> lines;
    int line, index;
    int match_line, match_index;  // 0: no move
    const char* message;
};

TEST_F(TypingTest, MatchBrace) {
    const BraceCase cases[] = {
        {{"f(a[1], (b))"}, 1, 1, 1, 11, ""},
        {{"f(a[1], (b))"}, 1, 11, 1, 1, ""},
        {{"if (a < b) {", "", "  x;", "}"}, 1, 11, 4, 0, ""},
        {{"if (a < b) {"}, 1, 6, 0, 0, "No match"},  // the less-than sign is a brace
        {{"if (a < b) {"}, 1, 5, 1, 9, ""},          // on a blank: the nearest brace to the left
        {{"plain text"}, 1, 3, 0, 0, "Not on a brace"},
        {{"   {", "}"}, 1, 1, 2, 0, ""},  // in the indentation: the first non-blank
        {{"x) y"}, 1, 3, 0, 0, "No match"},
    };
    for (const BraceCase& c : cases) {
        load(c.lines);
        put_cursor(c.line, c.index);
        // A successful match must leave the message empty, so the text of the case before it has
        // to be cleared first.
        message_text[0] = 0;
        run(C_MATCH_BRACE);
        EXPECT_EQ(message_text, std::string(c.message)) << c.lines[0];
        if (c.match_line) {
            EXPECT_EQ(cursor_number(), c.match_line) << c.lines[0];
            EXPECT_EQ(b->cursor_index, c.match_index) << c.lines[0];
        } else {
            EXPECT_EQ(cursor_number(), c.line) << c.lines[0];
            EXPECT_EQ(b->cursor_index, c.index) << c.lines[0];
        }
        free_all_buffers();
    }
}

TEST_F(TypingTest, MatchBraceOpensTheFoldHidingThePartner) {
    load({"{", "  x", "}", "after"});
    close_fold(b, 1, 3);
    put_cursor(1, 0);
    run(C_MATCH_BRACE);
    EXPECT_EQ(cursor_number(), 3);
    EXPECT_FALSE(is_fold_header(line_at(b, 1)));
    expect_invariants();
}

TEST_F(TypingTest, LastPositionFindsTheRememberedLineAfterInsertionsAbove) {
    load({"one", "two", "three"});
    put_cursor(2, 2);
    run(C_REMEMBER_POSITION);
    EXPECT_EQ(message_text, std::string("Cursor position stored"));
    put_cursor(1, 0);
    run(C_INSERT_CR);
    run(C_INSERT_CR);
    put_cursor(1, 0);
    run(C_LAST_POSITION);
    EXPECT_EQ(cursor_number(), 4);
    EXPECT_EQ(line(4), "two");
    EXPECT_EQ(b->cursor_index, 2);
}

// Each command flips a flag of the buffer. C_INSERT_MODE turns on BUF_OVERWRITE, since a newly
// loaded buffer inserts.
TEST_F(TypingTest, ModeTogglesAndTheirMessages) {
    load({""});
    run(C_AUTO_INDENT);
    EXPECT_TRUE(b->flags & BUF_AUTOINDENT);
    EXPECT_EQ(message_text, std::string("Auto indent is on"));
    run(C_AUTO_INDENT);
    EXPECT_EQ(message_text, std::string("Auto indent is off"));
    run(C_INSERT_MODE);
    EXPECT_TRUE(b->flags & BUF_OVERWRITE);
}

}  // namespace
