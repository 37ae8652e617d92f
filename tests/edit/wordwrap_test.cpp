/*
 * Lets typing, deleting and C_REFORMAT move words between lines and checks where the breaks end
 * up. A blank at the end of a line marks it as continued by the next one, so the expected texts
 * show those blanks. The wrap column and the syntax belong to the buffer and are set after load.
 * Undo is checked too, because one command may rewrite several lines and must still come back in
 * one step.
 */
#include <string>
#include <vector>

#include "../model/edit_fixture.h"
#include "config/syntax_def.h"
#include "edit/wordwrap.h"

namespace {

class WordwrapTest : public EditTest {
protected:
    // Lent to the buffer through b->syntax by the tests that need indents or wrappers; they set
    // the pointer back to null before the buffer is freed.
    SyntaxDef syntax;

    // Acts on the current buffer, so it has to follow load. 0 turns wrapping off.
    void wrap_at(int column) { b->wrap_column = column; }
    void expect_invariants() { EXPECT_EQ(check_line_invariants(b), ""); }
};

TEST_F(WordwrapTest, TypingPastTheColumnMovesTheWordToANewLine) {
    load({""});
    wrap_at(20);
    type("aaaa bbbb cccc dddd ");
    // The text with its last blank is exactly 20 columns wide and still fits; the next letter
    // would be the 21st.
    EXPECT_EQ(text(), "aaaa bbbb cccc dddd ");
    type("e");
    EXPECT_EQ(text(), "aaaa bbbb cccc dddd \ne");
    EXPECT_EQ(cursor_number(), 2);
    EXPECT_EQ(b->cursor_index, 1);
    type("eee");
    EXPECT_EQ(line(2), "eeee");
    // The first line kept its trailing blank: the two lines are one paragraph.
    EXPECT_EQ(joins_next(line_at(b, 1)), line_at(b, 2));
    expect_invariants();
    run(C_UNDO);  // the typing and the wrap are one group
    EXPECT_EQ(text(), "");
    run(C_REDO);
    EXPECT_EQ(text(), "aaaa bbbb cccc dddd \neeee");
}

// With the inserted word, "aaaa xx bbbb " is 13 columns wide, its blank included, so "bbbb " moves
// down. That line then has room for "cccc " but not for "dddd".
TEST_F(WordwrapTest, TypingInsideAParagraphReflowsTheRest) {
    load({"aaaa bbbb ", "cccc dddd"});
    wrap_at(12);
    put_cursor(1, 5);
    type("xx ");
    EXPECT_EQ(text(), "aaaa xx \nbbbb cccc \ndddd");
    EXPECT_EQ(cursor_number(), 2);  // still before "bbbb"
    EXPECT_EQ(b->cursor_index, 0);
    expect_invariants();
}

struct ReformatCase {
    const char* name;
    std::vector<std::string> lines;
    int column;
    const char* text_after;
};

// A full line counts its last blank: "aaa bbb ccc " fills column 12 exactly. The cursor starts
// before all the text, so it must not move, and one undo has to restore the lines however many
// were joined or split.
TEST_F(WordwrapTest, ReformatFromTheCursorLine) {
    const ReformatCase cases[] = {
        {"a long line is broken at word starts", {"aaa bbb ccc ddd eee fff ggg hhh iii jjj"}, 12,
         "aaa bbb ccc \nddd eee fff \nggg hhh iii \njjj"},
        {"short lines of a paragraph are filled", {"aaa ", "bbb ", "ccc ", "ddd", "next"}, 12,
         "aaa bbb ccc \nddd\nnext"},
        {"a line ending without a blank is never joined", {"short", "next"}, 20, "short\nnext"},
        {"an empty line ends the paragraph", {"aaa ", "", "bbb"}, 20, "aaa \n\nbbb"},
        {"a word longer than the column breaks at the next word start", {"abcdefghijklmno pq"}, 10,
         "abcdefghijklmno \npq"},
        {"a word that does not fit stays", {"aaaa bbbb ", "cccccccc"}, 12, "aaaa bbbb \ncccccccc"},
        {"a last line pulled up whole leaves no empty line", {"aaa ", "bbb"}, 20, "aaa bbb"},
        {"differently indented lines are separate paragraphs", {"  aaa ", "    bbb"}, 20, "  aaa \n    bbb"},
        {"wordwrap off does nothing", {"aaa bbb ccc ddd eee fff ggg hhh iii jjj"}, 0,
         "aaa bbb ccc ddd eee fff ggg hhh iii jjj"},
    };
    for (const ReformatCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.lines);
        wrap_at(c.column);
        prime_caches(b);
        put_cursor(1, 0);
        run(C_REFORMAT);
        EXPECT_EQ(text(), c.text_after);
        EXPECT_EQ(cursor_number(), 1);
        EXPECT_EQ(b->cursor_index, 0);
        expect_invariants();
        run(C_UNDO);
        std::string original;
        // Builds the text with a line end between lines and none after the last, the form that
        // text() returns.
        for (size_t i = 0; i < c.lines.size(); ++i) original += (i ? "\n" : "") + c.lines[i];
        EXPECT_EQ(text(), original);
        free_all_buffers();
    }
}

TEST_F(WordwrapTest, DeletingAWordPullsTheNextLineUp) {
    load({"aaaa bbbb cccc ", "dddd eeee", "end"});
    wrap_at(20);
    put_cursor(1, 0);
    run(C_DELETE_WORD);
    EXPECT_EQ(text(), "bbbb cccc dddd eeee\nend");
    expect_invariants();
    run(C_UNDO);
    EXPECT_EQ(text(), "aaaa bbbb cccc \ndddd eeee\nend");
}

TEST_F(WordwrapTest, BackspaceAtTheStartOfAWrappedLinePullsWordsBack) {
    load({"aaaa bbbb ", "cccc dddd ", "eeee"});
    wrap_at(24);
    put_cursor(2, 0);
    run(C_DELETE_PREVIOUS);  // joins "cccc dddd " onto line 1, which then takes "eeee"
    EXPECT_EQ(text(), "aaaa bbbb cccc dddd eeee");
    EXPECT_EQ(b->cursor_index, 10);
    expect_invariants();
}

// The ">" in indents makes the quote mark part of the indentation, so it is repeated on the new
// line. "dddd" would reach column 21 and has to move.
TEST_F(WordwrapTest, AutoIndentKeepsAQuotePrefix) {
    load({"> aaaa bbbb cccc dddd eeee"}, BUF_AUTOINDENT);
    std::snprintf(syntax.indents, sizeof syntax.indents, ">");
    b->syntax = &syntax;
    wrap_at(20);
    put_cursor(1, 0);
    run(C_REFORMAT);
    EXPECT_EQ(text(), "> aaaa bbbb cccc \n> dddd eeee");
    b->syntax = nullptr;
}

// Once wrappers is set, a line continues if it ends in one of those characters, and a blank at its
// end no longer counts. Joining puts a blank between the parts, as neither line has one there.
TEST_F(WordwrapTest, WrappersContinueAParagraphInsteadOfBlanks) {
    std::snprintf(syntax.wrappers, sizeof syntax.wrappers, ".");
    const struct {
        std::vector<std::string> lines;
        const char* text_after;
    } cases[] = {
        {{"one.", "two"}, "one. two"},
        {{"one ", "two"}, "one \ntwo"},
    };
    for (const auto& c : cases) {
        load(c.lines);
        b->syntax = &syntax;
        wrap_at(20);
        put_cursor(1, 0);
        run(C_REFORMAT);
        EXPECT_EQ(text(), c.text_after);
        b->syntax = nullptr;
        free_all_buffers();
    }
}

TEST_F(WordwrapTest, JoiningOpensAFoldAtTheLine) {
    load({"aaa ", "bbb", "end"});
    close_fold(b, 1, 2);
    wrap_at(20);
    // The call itself opens the fold; no command runs here. Code that merely asks for the next
    // line of a paragraph can therefore change the folds.
    EXPECT_EQ(joins_next(line_at(b, 1)), line_at(b, 2));
    EXPECT_FALSE(is_fold_header(line_at(b, 1)));
    expect_invariants();
}

TEST_F(WordwrapTest, TheCursorFollowsItsTextThroughAReformat) {
    load({"aaa bbb ccc ddd"});
    wrap_at(10);
    put_cursor(1, 13);  // inside "ddd"
    run(C_REFORMAT);
    EXPECT_EQ(text(), "aaa bbb \nccc ddd");
    EXPECT_EQ(cursor_number(), 2);
    // The first line keeps 8 bytes, so index 13 becomes 13 - 8 on the second.
    EXPECT_EQ(b->cursor_index, 5);
}

}  // namespace
