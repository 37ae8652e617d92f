/*
 * Checks cursor movement, scrolling and selection by calling the command handlers directly on
 * buffers built from literal lines. put_cursor sets the starting state without going through a
 * command, the handler then moves the cursor and the view, and the test reads the position, the
 * top line and the cached numbers from the buffer. Closed folds appear throughout, because moves
 * have to count and cross visible lines while line numbers still count the hidden ones. The
 * selection tests share this fixture and also look at the dirty flags in the global row cache,
 * which must be cleared just before the move under test.
 */
#include <string>
#include <vector>

#include "../support/buffer_fixture.h"
#include "config/config.h"
#include "display/display_state.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/movement.h"
#include "edit/selection.h"
#include "edit/view.h"
#include "loop/commands.h"

namespace {

std::vector<std::string> numbered_lines(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
    return lines;
}

class MovementTest : public BufferTest {
protected:
    Buffer* b = nullptr;
    void load(const std::vector<std::string>& lines) { b = make_current_buffer(lines); }
    // Sets the buffer's fields alone: the view, the line number cache and the selection span stay
    // as they were until a command or an explicit update. cursor_column is the column that
    // vertical moves aim for, so it must be set along with the index.
    void put_cursor(int line, int index) {
        b->cursor_line = line_at(b, line);
        b->cursor_index = index;
        b->cursor_column = display_column(b->cursor_line, index);
    }
    int cursor_number() const { return line_number_of(b, b->cursor_line); }
    int top_number() const { return line_number_of(b, b->top_line); }
};

TEST_F(MovementTest, VerticalMovesStepOverClosedFolds) {
    load({"a", "header", "  hidden 1", "  hidden 2", "after"});
    close_fold(b, 2, 4);
    put_cursor(1, 0);
    cmd_down_line(0);
    EXPECT_EQ(cursor_number(), 2);
    cmd_down_line(0);
    EXPECT_EQ(cursor_number(), 5);
    cmd_up_line(0);
    EXPECT_EQ(cursor_number(), 2);
}

TEST_F(MovementTest, RightAtEndOfFoldHeaderGoesToLineAfterFold) {
    load({"header", "  hidden", "after"});
    close_fold(b, 1, 2);
    // Index 6 is the end of "header". The hidden line is passed over in both directions, and the
    // way back ends at the header's end, not its start.
    put_cursor(1, 6);
    cmd_right_char(0);
    EXPECT_EQ(cursor_number(), 3);
    EXPECT_EQ(b->cursor_index, 0);
    cmd_left_char(0);
    EXPECT_EQ(cursor_number(), 1);
    EXPECT_EQ(b->cursor_index, 6);
}

TEST_F(MovementTest, WantedColumnSurvivesShortLines) {
    load({"01234567890123456789", "abc", "0123456789012345678901234"});
    put_cursor(1, 10);
    cmd_down_line(0);
    EXPECT_EQ(b->cursor_index, 3);
    // The index is cut to the 3 bytes of "abc", but the wanted column stays 10 and is used again
    // on the next line.
    EXPECT_EQ(b->cursor_column, 10);
    cmd_down_line(0);
    EXPECT_EQ(b->cursor_index, 10);
}

TEST_F(MovementTest, WantedColumnInsideTabLandsAfterTab) {
    load({"abcdef", "\tx"});
    put_cursor(1, 2);
    cmd_down_line(0);
    EXPECT_EQ(b->cursor_index, 1);
    // The tab covers columns 0 to 3, so the wanted column 2 falls inside it. The cursor goes
    // behind the tab, at column 4, while cursor_column still holds 2.
    EXPECT_EQ(display_column(b->cursor_line, b->cursor_index), 4);
    EXPECT_EQ(b->cursor_column, 2);
}

TEST_F(MovementTest, LeavingWindowByOneLineScrollsOneLine) {
    load(numbered_lines(100));
    // window_end() is one past the last text row, so the difference is the number of rows and rows
    // - 1 moves reach the last one without a scroll.
    int rows = window_end() - first_text_row();
    put_cursor(1, 0);
    for (int i = 1; i < rows; ++i) cmd_down_line(0);
    EXPECT_EQ(top_number(), 1);
    EXPECT_EQ(cursor_row, window_end() - 1);
    cmd_down_line(0);
    EXPECT_EQ(top_number(), 2);
    EXPECT_EQ(cursor_row, window_end() - 1);
    // The cursor first has to climb through the window. The top line may change only when a move
    // would leave the first row.
    for (int i = 1; i < rows; ++i) cmd_up_line(0);
    EXPECT_EQ(top_number(), 2);
    EXPECT_EQ(cursor_row, first_text_row());
    cmd_up_line(0);
    EXPECT_EQ(top_number(), 1);
    EXPECT_EQ(cursor_row, first_text_row());
}

TEST_F(MovementTest, JumpingFarReCentresTheCursorLine) {
    load(numbered_lines(100));
    goto_line(60);
    EXPECT_EQ(cursor_number(), 60);
    EXPECT_EQ(cursor_row, window_end() / 2);
    EXPECT_EQ(top_number(), 60 - (window_end() / 2 - first_text_row()));
}

TEST_F(MovementTest, ReCentringStopsAtFirstLine) {
    ShowMenu = -1;
    load(numbered_lines(100));
    goto_line(60);
    goto_line(3);
    EXPECT_EQ(top_number(), 1);
    EXPECT_EQ(cursor_row, 3);
}

// Half-width steps (40 columns on the 80-column grid) until the cursor's column
// shows: left of the scroll, at it, just inside either side, far beyond the right.
TEST_F(MovementTest, HorizontalScrollTakesWholeStepsUntilTheCursorShows) {
    // For scroll 0 and column 198 the steps are 40, 80 and 120, where columns up to 198 show;
    // column 199 needs one more, to 160. On the left the cursor has to be past the scroll column
    // itself: 120 at scroll 120 goes to 80. Scroll 300 isn't a multiple of 40, so its way down
    // passes 20 and must stop at 0, not at -20.
    struct Case {
        int scroll, column, expected;
    } cases[] = {
        {0, 0, 0},      {0, 78, 0},       {0, 79, 40},      {0, 198, 120},    {0, 199, 160},
        {120, 121, 120}, {120, 120, 80},  {120, 41, 40},    {120, 40, 0},     {120, 0, 0},
        {120, 198, 120}, {120, 199, 160}, {40, 300, 240},   {40, 299, 240},   {300, 1, 0},
    };
    ShowBar = 0;
    load({std::string(400, 'x')});
    for (const Case& c : cases) {
        put_cursor(1, c.column);
        b->scroll_column = c.scroll;
        // Clears what loading and earlier cases marked, so a dirty row afterwards comes from
        // adjust_horizontal.
        for (int row = 0; row < row_cache_size; ++row) row_cache[row].dirty = false;
        adjust_horizontal();
        EXPECT_EQ(b->scroll_column, c.expected) << c.scroll << " " << c.column;
        // A scroll that moves redraws the window.
        RowEntry* entry = row_entry(first_text_row());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->dirty, c.expected != c.scroll) << c.scroll << " " << c.column;
    }
}

TEST_F(MovementTest, HorizontalScrollByHalfWidth) {
    struct Case {
        // A shown bar costs one text column, which moves the trigger from 79 to 78.
        int show_bar;
        int trigger;  // first cursor column that scrolls right
    };
    for (Case c : {Case{0, 79}, Case{-1, 78}}) {
        SCOPED_TRACE(c.show_bar);
        ShowBar = c.show_bar;
        load({std::string(200, 'x')});
        put_cursor(1, c.trigger - 1);
        b->scroll_column = 0;
        cmd_right_char(0);
        EXPECT_EQ(b->scroll_column, 40);
        // Walks left from the trigger to column 41, the last one that still shows at scroll 40.
        // One more step reaches column 40 and scrolls back.
        for (int i = c.trigger; i > 41; --i) cmd_left_char(0);
        EXPECT_EQ(b->scroll_column, 40);
        cmd_left_char(0);
        EXPECT_EQ(b->scroll_column, 0);
        cmd_end_of_line(0);
        // The line end is column 200. At scroll 120 the window shows no further than column 198,
        // so a fourth step is needed with or without the bar.
        EXPECT_EQ(b->scroll_column, 160);
        cmd_start_of_line(0);
        EXPECT_EQ(b->scroll_column, 0);
        free_all_buffers();
    }
}

TEST_F(MovementTest, WordMovementCrossesLines) {
    load({"foo bar", "  baz.qux"});
    struct Step {
        void (*command)(KeyCode);
        int line, index;
    };
    put_cursor(1, 0);
    // Punctuation after a word is passed over with it.
    for (Step s : {Step{cmd_right_word, 1, 4}, Step{cmd_right_word, 2, 2}, Step{cmd_right_word, 2, 6},
                   Step{cmd_right_word, 2, 9}, Step{cmd_left_word, 2, 6}, Step{cmd_left_word, 2, 2},
                   Step{cmd_left_word, 1, 4}, Step{cmd_left_word, 1, 0}}) {
        s.command(0);
        EXPECT_EQ(cursor_number(), s.line);
        EXPECT_EQ(b->cursor_index, s.index);
    }
}

// The fold header is the last visible line, so its end counts as the end of the buffer for a word
// move, and the hidden line is not entered.
TEST_F(MovementTest, WordMovementStopsAtBufferEnds) {
    load({"one", "header", "  hidden"});
    close_fold(b, 2, 3);
    put_cursor(2, 6);
    cmd_right_word(0);
    EXPECT_EQ(cursor_number(), 2);
    EXPECT_EQ(b->cursor_index, 6);
    put_cursor(1, 0);
    cmd_left_word(0);
    EXPECT_EQ(cursor_number(), 1);
    EXPECT_EQ(b->cursor_index, 0);
}

TEST_F(MovementTest, RightWordExtendingSelectionStopsAtWordEnd) {
    load({"alpha beta gamma"});
    put_cursor(1, 6);
    mark_block();
    cmd_right_word(0);
    // While a selection is being extended the move stops right behind "beta", at 10. Without one
    // it would go on over the blank, as "foo " is crossed in the test above.
    EXPECT_EQ(b->cursor_index, 10);
    cmd_right_word(0);
    EXPECT_EQ(b->cursor_index, 16);
}

TEST_F(MovementTest, CharClasses) {
    load({"a_#$\\9 \t.("});
    const Line* line = b->first_line;
    // The table starts at index -1, hence expected[i + 1]. The positions before the line and at
    // its length have the class of blanks, 1, so a scan can look one place past either end.
    // Punctuation is 2 and word characters are 3, among them '#', '$' and the backslash.
    std::vector<int> expected = {1, 3, 3, 3, 3, 3, 3, 1, 1, 2, 2, 1};
    for (int i = -1; i <= line->length; ++i) EXPECT_EQ(char_class(line, i), expected[i + 1]) << i;
}

TEST_F(MovementTest, SelectWordTakesWholeWordWithHash) {
    load({"  #include <x>"});
    put_cursor(1, 5);
    cmd_select_word(0);
    EXPECT_EQ(b->anchor_line, b->cursor_line);
    // The word runs from the '#' at 2 up to the blank at 10, though the cursor started in its
    // middle.
    EXPECT_EQ(b->anchor_index, 2);
    EXPECT_EQ(b->cursor_index, 10);
    EXPECT_EQ(b->cursor_column, 10);
    put_cursor(1, 11);  // on '<'
    cmd_select_word(0);
    // On punctuation no word is selected. The old selection is dropped and the cursor stays where
    // it was.
    EXPECT_EQ(b->anchor_line, nullptr);
    EXPECT_EQ(b->cursor_index, 11);
}

TEST_F(MovementTest, GotoLineBeyondEndGoesToLastLine) {
    load(numbered_lines(10));
    goto_line(500);
    EXPECT_EQ(cursor_number(), 10);
    // The cache must hold the line that was reached, 10, and not the 500 that was asked for.
    EXPECT_EQ(b->line_number_cache, 10);
    EXPECT_EQ(b->line_number_line, b->cursor_line);
    EXPECT_EQ(cursor_line_number(), 10);
}

TEST_F(MovementTest, GotoLineInsideClosedFoldOpensIt) {
    load({"a", "outer", "  inner", "    deep", "  x", "b"});
    close_fold(b, 3, 4);
    close_fold(b, 2, 5);
    goto_line(4);
    EXPECT_EQ(cursor_number(), 4);
    EXPECT_FALSE(is_fold_header(line_at(b, 2)));
    EXPECT_FALSE(is_fold_header(line_at(b, 3)));
    EXPECT_EQ(line_at(b, 3)->display_next(), b->cursor_line);
}

TEST_F(MovementTest, GotoLineOnVisibleLineLeavesOtherFoldsClosed) {
    load({"header", "  hidden", "a", "b"});
    close_fold(b, 1, 2);
    goto_line(4);
    EXPECT_EQ(cursor_number(), 4);
    EXPECT_TRUE(is_fold_header(line_at(b, 1)));
}

TEST_F(MovementTest, GotoTaggedLineFindsExactThenLargerTag) {
    load({"a", "b", "c", "d"});
    int tags[] = {0, 5, 9, 7};
    for (int i = 0; i < 4; ++i) line_at(b, i + 1)->set_tag(static_cast<uint16_t>(tags[i]));
    struct Case {
        int tag, line;
    };
    for (Case c : {Case{7, 4}, Case{6, 3}, Case{1, 2}, Case{10, 4}}) {
        goto_tagged_line(c.tag);
        EXPECT_EQ(cursor_number(), c.line) << c.tag;
        EXPECT_EQ(b->line_number_cache, c.line);
    }
}

TEST_F(MovementTest, EndAndStartOfFileKeepCachesRight) {
    load(numbered_lines(300));
    close_fold(b, 100, 150);
    close_fold(b, 295, 300);
    cmd_end_of_file(0);
    EXPECT_EQ(cursor_number(), 295);
    EXPECT_EQ(b->cursor_index, 8);
    EXPECT_EQ(b->line_number_cache, 295);
    EXPECT_EQ(b->visible_count, 300 - 50 - 5);
    // Counts the visible lines above the top one afresh, to compare with the index the buffer
    // keeps.
    int top_index = 0;
    for (Line* l = b->first_line; l != b->top_line; l = l->display_next()) ++top_index;
    EXPECT_EQ(b->top_index_line, b->top_line);
    EXPECT_EQ(b->top_index_cache, top_index);
    cmd_start_of_file(0);
    EXPECT_EQ(b->cursor_line, b->first_line);
    EXPECT_EQ(b->top_line, b->first_line);
    EXPECT_EQ(b->top_index_cache, 0);
    EXPECT_EQ(b->line_number_cache, 1);
}

TEST_F(MovementTest, PageMovesCarryTopLineAlong) {
    load(numbered_lines(200));
    // A page is one row less than window_end(). Cursor and top line move by the same amount, so
    // the cursor keeps its row.
    int page = window_end() - 1;
    put_cursor(5, 0);
    cmd_down_screen(0);
    EXPECT_EQ(cursor_number(), 5 + page);
    EXPECT_EQ(top_number(), 1 + page);
    EXPECT_EQ(cursor_line_number(), 5 + page);
    cmd_up_screen(0);
    cmd_up_screen(0);
    EXPECT_EQ(cursor_number(), 1);
    EXPECT_EQ(top_number(), 1);
}

TEST_F(MovementTest, LineNumberCacheFollowsMovesOverFolds) {
    load(numbered_lines(20));
    close_fold(b, 3, 10);
    put_cursor(1, 0);
    EXPECT_EQ(cursor_line_number(), 1);
    for (int i = 0; i < 3; ++i) cmd_down_line(0);
    EXPECT_EQ(b->line_number_line, b->cursor_line);
    EXPECT_EQ(b->line_number_cache, 11);
    cmd_up_line(0);
    EXPECT_EQ(b->line_number_cache, 3);
}

TEST_F(MovementTest, UpdateViewEndsMessageShownUntilViewChanges) {
    load({"a"});
    // Mode 2 is ended by the next view update, while mode 1 outlasts it.
    message_mode = 2;
    update_view();
    EXPECT_EQ(message_mode, 0);
    message_mode = 1;
    update_view();
    EXPECT_EQ(message_mode, 1);
}

class SelectionTest : public MovementTest {};

void clean_rows() {
    for (int row = 0; row < row_cache_size; ++row) row_cache[row].dirty = false;
}

// Row numbers are cache indexes and come out in ascending order, so they can be compared with a
// literal list.
std::vector<int> dirty_rows() {
    std::vector<int> rows;
    for (int row = 0; row < row_cache_size; ++row)
        if (row_cache[row].dirty) rows.push_back(row);
    return rows;
}

TEST_F(SelectionTest, MovesMarkOnlyRowsWhoseSelectionChanged) {
    load(numbered_lines(100));
    put_cursor(5, 0);
    // Brings the view in line with the hand-placed cursor first, so that its redraws are not
    // counted against the moves that follow.
    update_view();
    clean_rows();
    cmd_down_line(0);
    EXPECT_EQ(dirty_rows(), std::vector<int>{});
    cmd_up_line(0);
    mark_block();
    struct Step {
        void (*command)(KeyCode);
        std::vector<int> rows;
    };
    for (const Step& s : {Step{cmd_down_line, {4, 5}}, Step{cmd_up_line, {4, 5}}, Step{cmd_up_line, {3, 4}}}) {
        clean_rows();
        s.command(0);
        EXPECT_EQ(dirty_rows(), s.rows);
    }
    clean_rows();
    goto_line(60);
    // The jump scrolls the window, which leaves no row's old contents usable.
    EXPECT_EQ(static_cast<int>(dirty_rows().size()), row_cache_size);
}

TEST_F(SelectionTest, SpanFollowsCursorInVisibleLines) {
    load({"a", "header", "  hidden", "b", "c"});
    close_fold(b, 2, 3);
    put_cursor(2, 0);
    mark_block();
    struct Step {
        void (*command)(KeyCode);
        int span;
    };
    // The span is the signed distance from the anchor in visible lines. From the header to "b" it
    // is 1, as the hidden line doesn't count, and on "a", above the anchor, it is -1.
    for (Step s : {Step{cmd_down_line, 1}, Step{cmd_down_line, 2}, Step{cmd_up_line, 1}, Step{cmd_up_line, 0},
                   Step{cmd_up_line, -1}, Step{cmd_end_of_file, 2}, Step{cmd_start_of_file, -1}}) {
        s.command(0);
        EXPECT_EQ(b->selection_span, s.span);
    }
}

TEST_F(SelectionTest, RangeOrdersAnchorAndCursor) {
    load({"abc", "def", "ghi"});
    struct Case {
        int anchor_line, anchor_index, cursor_line, cursor_index;
        int start_line, start_index, end_line, end_index;
    };
    // The second case is the first with anchor and cursor exchanged and must give the same range.
    // The third does this within one line, where the indexes decide the order.
    for (Case c : {Case{1, 1, 3, 2, 1, 1, 3, 2}, Case{3, 2, 1, 1, 1, 1, 3, 2}, Case{2, 2, 2, 0, 2, 0, 2, 2}}) {
        put_cursor(c.anchor_line, c.anchor_index);
        mark_block();
        put_cursor(c.cursor_line, c.cursor_index);
        // put_cursor doesn't touch the span, which would otherwise still describe the earlier
        // cursor position.
        update_selection_span();
        SelectionRange r = selection_range(false);
        EXPECT_EQ(line_number_of(b, r.start_line), c.start_line);
        EXPECT_EQ(r.start_index, c.start_index);
        EXPECT_EQ(line_number_of(b, r.end_line), c.end_line);
        EXPECT_EQ(r.end_index, c.end_index);
    }
}

TEST_F(SelectionTest, TrimMovesRangeOffLineEnds) {
    load({"abc", "def", "ghi", "jkl"});
    struct Case {
        int anchor_line, anchor_index, cursor_line, cursor_index;
        int start_line, start_index, end_line, end_index;
    };
    // A start at a line's end moves to the next line, and an end at index 0 moves back to the end
    // of the line before: (1,3) to (3,0) becomes (2,0) to (2,3). From (1,3) to (2,0) just a line
    // end is selected; the start moves, and the end then stays with it, giving an empty range
    // instead of a reversed one. A selection within one line is left as it is.
    for (Case c : {Case{1, 3, 3, 0, 2, 0, 2, 3}, Case{3, 0, 1, 3, 2, 0, 2, 3}, Case{1, 1, 3, 0, 1, 1, 2, 3},
                   Case{1, 3, 2, 0, 2, 0, 2, 0}, Case{2, 3, 2, 0, 2, 0, 2, 3}}) {
        put_cursor(c.anchor_line, c.anchor_index);
        mark_block();
        put_cursor(c.cursor_line, c.cursor_index);
        update_selection_span();
        SelectionRange r = selection_range(true);
        EXPECT_EQ(line_number_of(b, r.start_line), c.start_line);
        EXPECT_EQ(r.start_index, c.start_index);
        EXPECT_EQ(line_number_of(b, r.end_line), c.end_line);
        EXPECT_EQ(r.end_index, c.end_index);
    }
}

TEST_F(SelectionTest, AnchorOnCursorIsNoSelection) {
    load({"abc"});
    put_cursor(1, 1);
    mark_block();
    EXPECT_FALSE(has_selection());
    // Asking has_selection has a side effect: an anchor that coincides with the cursor is dropped,
    // so it must be marked again below.
    EXPECT_EQ(b->anchor_line, nullptr);
    mark_block();
    cmd_right_char(0);
    EXPECT_TRUE(has_selection());
    // The command toggles: with a selection it clears the anchor, without one it sets it at the
    // cursor, now at index 2.
    cmd_mark_block(0);
    EXPECT_EQ(b->anchor_line, nullptr);
    cmd_mark_block(0);
    EXPECT_EQ(b->anchor_line, b->cursor_line);
    EXPECT_EQ(b->anchor_index, 2);
}

}  // namespace
