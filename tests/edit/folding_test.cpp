/*
 * Checks which lines stay visible when folds are closed, opened, nested, edited or built in steps.
 * A test loads lines into the buffer b, runs a fold command or calls a fold function, and compares
 * the visible texts; line numbers count from 1. The fold command is a switch: it closes a fold at
 * the cursor or over the selection, and opens the one whose header holds the cursor. A fold can
 * hide the cursor or the window's top line, so some tests check where these end up.
 */
#include <string>
#include <vector>

#include "../model/edit_fixture.h"
#include "display/text_window.h"
#include "edit/folding.h"
#include "edit/selection.h"
#include "edit/view.h"

namespace {

class FoldingTest : public EditTest {
protected:
    // The texts of the visible lines, top to bottom.
    std::vector<std::string> visible() const {
        std::vector<std::string> texts;
        // display_next steps over the lines inside a closed fold, so a header is followed here by
        // the first line after its fold.
        for (const Line* line = b->first_line; line; line = line->display_next()) texts.push_back(line_text(line));
        return texts;
    }
    void select(int anchor_line, int anchor_index, int line, int index) {
        put_cursor(anchor_line, anchor_index);
        // The anchor is taken at the cursor, so the mark must come before the cursor moves to the
        // other end.
        mark_block();
        put_cursor(line, index);
        update_selection_span();
    }
    void expect_invariants() { EXPECT_EQ(check_line_invariants(b), ""); }
};

struct IndentCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> visible_after;
};

TEST_F(FoldingTest, FoldByIndentation) {
    // In the last case "  \tbody" has three leading characters against the head's four; it still
    // folds because the tab counts up to its tab stop, not as one column.
    const IndentCase cases[] = {
        {"a C function body keeps its closing brace visible",
         {"void f()", "{", "    x = 1;", "    y = 2;", "}", "int g;"},
         {"void f()", "}", "int g;"}},
        {"an unindented paragraph folds up to the empty line after it",
         {"one", "two", "three", "four", "", "five"},
         {"one", "", "five"}},
        {"at the end of the buffer the last line stays visible",
         {"one", "two", "three"},
         {"one", "three"}},
        {"an empty line before the ending line stays visible",
         {"if (a)", "    b;", "", "c;"},
         {"if (a)", "", "c;"}},
        {"a line of blanks before the ending line is taken",
         {"if (a)", "    b;", "  ", "c;"},
         {"if (a)", "c;"}},
        {"empty lines inside the block are taken",
         {"f:", "    a", "", "    b", "g:"},
         {"f:", "g:"}},
        {"a less indented line ends the fold",
         {"    head", "        body", "        more", "tail"},
         {"    head", "tail"}},
        {"a body indented by tabs folds as one indented by blanks",
         {"void f()", "{", "\tx = 1;", "\ty = 2;", "}", "int g;"},
         {"void f()", "}", "int g;"}},
        {"a tab after blanks indents to the next tab stop",
         {"    head", "  \tbody", "      more", "    tail"},
         {"    head", "    tail"}},
    };
    for (const IndentCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.lines);
        prime_caches(b);
        put_cursor(1, 0);
        run(C_FOLD);
        EXPECT_EQ(visible(), c.visible_after);
        EXPECT_EQ(b->cursor_line, b->first_line);
        expect_invariants();
        free_all_buffers();
    }
}

TEST_F(FoldingTest, FoldOnAHeaderOpensItAndScrollsItsLinesIntoView) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) lines.push_back("line " + std::to_string(i));
    lines[30] = "block:";
    for (int i = 31; i < 38; ++i) lines[i] = "    inner " + std::to_string(i);
    load(lines);
    put_cursor(31, 0);
    run(C_FOLD);
    ASSERT_TRUE(is_fold_header(line_at(b, 31)));
    // Scroll so that the header sits on the last text row.
    int rows = window_end() - first_text_row();
    b->top_line = line_at(b, 31 - rows + 1);
    update_view();
    // With the header higher up, opening the fold might need no scrolling and the checks below
    // would prove little.
    ASSERT_EQ(cursor_row, window_end() - 1);
    run(C_FOLD);
    EXPECT_FALSE(is_fold_header(line_at(b, 31)));
    // The header and the seven lines it hid all show.
    int top = line_number_of(b, b->top_line);
    EXPECT_LE(top, 31);
    EXPECT_GE(top + rows - 1, 38);
    EXPECT_EQ(cursor_number(), 31);
    expect_invariants();
}

TEST_F(FoldingTest, OpeningAFoldLongerThanTheWindowKeepsTheHeaderOnTop) {
    std::vector<std::string> lines{"block:"};
    for (int i = 0; i < 60; ++i) lines.push_back("    inner");
    lines.push_back("end");
    load(lines);
    close_fold(b, 1, 61);
    run(C_FOLD);
    EXPECT_EQ(b->top_line, b->first_line);
    EXPECT_EQ(cursor_number(), 1);
    expect_invariants();
}

TEST_F(FoldingTest, SelectedLinesFoldUnderTheFirst) {
    // Selections made downwards and upwards; an end at index 0 of the line
    // below the block does not take that line.
    const struct {
        int anchor_line, anchor_index, line, index;
    } cases[] = {{2, 1, 4, 2}, {4, 2, 2, 1}, {2, 0, 5, 0}};
    for (const auto& c : cases) {
        load({"zero", "one", "two", "three", "four"});
        prime_caches(b);
        select(c.anchor_line, c.anchor_index, c.line, c.index);
        run(C_FOLD);
        EXPECT_EQ(visible(), (std::vector<std::string>{"zero", "one", "four"}));
        EXPECT_EQ(cursor_number(), 2);
        EXPECT_EQ(b->anchor_line, nullptr);
        expect_invariants();
        free_all_buffers();
    }
}

TEST_F(FoldingTest, SelectionFoldOverHiddenTopLine) {
    load({"zero", "one", "two", "three", "four"});
    select(1, 0, 4, 1);
    b->top_line = line_at(b, 3);
    run(C_FOLD);
    EXPECT_EQ(visible(), (std::vector<std::string>{"zero", "four"}));
    EXPECT_EQ(b->top_line, b->first_line);
    expect_invariants();
}

TEST_F(FoldingTest, FoldsNestAndOuterExpansionKeepsTheInnerFold) {
    load({"outer:", "    inner:", "        a", "        b", "    after", "tail"});
    put_cursor(2, 0);
    run(C_FOLD);
    EXPECT_EQ(visible(), (std::vector<std::string>{"outer:", "    inner:", "    after", "tail"}));
    put_cursor(1, 0);
    run(C_FOLD);
    EXPECT_EQ(visible(), (std::vector<std::string>{"outer:", "tail"}));
    expect_invariants();
    run(C_FOLD);  // opens the outer fold only
    EXPECT_EQ(visible(), (std::vector<std::string>{"outer:", "    inner:", "    after", "tail"}));
    expect_invariants();
}

TEST_F(FoldingTest, ExpandCollapseFoldsTheFileThenRemovesEveryFold) {
    const std::vector<std::string> lines{"int a;", "",    "void f()", "{", "    x;", "    y;", "}",
                                         "",       "void g()", "{", "}", "",      "end"};
    load(lines);
    put_cursor(5, 2);
    prime_caches(b);
    run(C_EXPAND_COLLAPSE);
    // f counts 4 lines (the header counted) and folds; g counts 3 and does not.
    EXPECT_EQ(visible(), (std::vector<std::string>{"int a;", "", "void f()", "}", "", "void g()", "{", "}", "",
                                                   "end"}));
    EXPECT_EQ(cursor_number(), 3);  // the cursor was hidden: it goes to the header
    expect_invariants();
    run(C_EXPAND_COLLAPSE);
    EXPECT_EQ(visible(), lines);
    expect_invariants();
}

TEST_F(FoldingTest, FoldAllFoldsOnlyUnindentedLinesAndKeepsInnerFolds) {
    load({"a:", "    b:", "        c", "        d", "        e", "    f", "    h", "g"});
    // fold_all starts only at unindented lines, so the inner fold on "    b:" has to be made by
    // hand first.
    put_cursor(2, 0);
    run(C_FOLD);
    put_cursor(1, 0);
    fold_all();
    EXPECT_EQ(visible(), (std::vector<std::string>{"a:", "g"}));
    open_fold_at(b->first_line);
    // Visible lines are counted: a, b, f and h make four.
    EXPECT_EQ(visible(), (std::vector<std::string>{"a:", "    b:", "    f", "    h", "g"}));
    expect_invariants();
}

TEST_F(FoldingTest, FoldingNothingOnAnUnindentedLastLine) {
    load({"one", "two"});
    // No line follows this one, so the command has nothing to hide.
    put_cursor(2, 0);
    run(C_FOLD);
    EXPECT_EQ(visible(), (std::vector<std::string>{"one", "two"}));
    expect_invariants();
}

TEST_F(FoldingTest, EditsInsideAFoldedFileUndoExactly) {
    const std::vector<std::string> lines{"void f()", "{", "    x;", "    y;", "}", "end"};
    load(lines);
    run(C_EXPAND_COLLAPSE);
    // Index 8 is the end of the eight characters of "void f()", where deleting forward removes the
    // line break.
    put_cursor(1, 8);
    run(C_DELETE_NEXT);  // joins the header's first hidden line, opening the fold
    EXPECT_EQ(line(1), "void f(){");
    expect_invariants();
    run(C_UNDO);
    EXPECT_EQ(text(), "void f()\n{\n    x;\n    y;\n}\nend");
    expect_invariants();
}

}  // namespace

namespace {

// Functions of four lines, some with an inner block, and text lines between them.
std::vector<std::string> many_functions(int count) {
    std::vector<std::string> lines;
    // A count of 40 gives 160 lines of plain functions, 28 for the 14 inner blocks (0, 3, up to
    // 39) and 8 empty lines, 196 in all.
    for (int i = 0; i < count; ++i) {
        lines.push_back("int f" + std::to_string(i) + "(void)");
        lines.push_back("{");
        lines.push_back("    return " + std::to_string(i) + ";");
        if (i % 3 == 0) {
            lines.push_back("    if (x)");
            lines.push_back("        y();");
        }
        lines.push_back("}");
        if (i % 5 == 0) lines.push_back("");
    }
    return lines;
}

}  // namespace

TEST_F(FoldingTest, FoldPassInStepsEndsAsFoldAllDoes) {
    const std::vector<std::string> lines = many_functions(40);
    load(lines);
    // The fold made in one call is the yardstick for the stepped ones; it leaves no pass pending.
    fold_all();
    const std::vector<std::string> whole = visible();
    EXPECT_EQ(b->fold_pass, nullptr);

    struct Case {
        // How many visible lines must be right as soon as the pass starts, from none to more than
        // the text has.
        int shown;
        long step;
    } cases[] = {{0, 1}, {3, 2}, {8, 7}, {1000, 1}};
    for (const Case& c : cases) {
        load(lines);
        start_fold_pass(c.shown);
        // What the first screen shows is folded already; lines further down not yet.
        std::vector<std::string> first = visible();
        for (int i = 0; i < c.shown && i < static_cast<int>(whole.size()); ++i) EXPECT_EQ(first[i], whole[i]) << c.shown;
        // With 1000 the start may cover the whole text and be done, so a pending pass is demanded
        // only for the small values.
        if (c.shown < 100) {
            EXPECT_NE(b->fold_pass, nullptr) << c.shown;
        }
        // The call itself does the work and returns true while more is left, so the body is empty.
        while (continue_fold_pass(c.step)) {
        }
        EXPECT_EQ(visible(), whole) << c.shown << " " << c.step;
        EXPECT_EQ(b->fold_pass, nullptr);
        // A call after the end must report that nothing is left.
        EXPECT_FALSE(continue_fold_pass(1));
        expect_invariants();
    }

    load(lines);
    start_fold_pass(4);
    // Does the rest of the pass in one call, and must end with the same folds as the small steps.
    finish_fold_pass();
    EXPECT_EQ(visible(), whole);
    expect_invariants();
}
