// The line count and the last line a buffer keeps through edits, and ctrl+End,
// which follows them. (Random edits, undo, folds and cuts keep them too: the
// edit property test checks them after every step.)
#include <string>
#include <vector>

#include "edit/movement.h"
#include "edit_fixture.h"
#include "display/text_window.h"
#include "loop/commands.h"

namespace {

class LineCount : public EditTest {};

// With no line folded away below the cursor, ctrl+End needs no walk: the line
// count and the last line are kept through the edits that add and remove lines.
TEST_F(LineCount, EndOfFileFollowsTheLineCountThroughEdits) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 300; ++n) lines.push_back("line " + std::to_string(n));
    load(lines);
    prime_caches(b);
    put_cursor(10, 2);
    run(C_INSERT_CR);     // split: 301 lines
    run(C_DELETE_NEXT);   // a character, no line
    put_cursor(300, 0);
    run(C_DELETE_PREVIOUS);  // join: 300 again
    cmd_start_of_file(0);
    prime_caches(b);
    cmd_end_of_file(0);
    EXPECT_EQ(b->line_count, 300);
    EXPECT_EQ(b->cursor_line, b->last_line);
    EXPECT_EQ(b->cursor_line->next(), nullptr);
    EXPECT_EQ(b->line_number_cache, 300);
    EXPECT_EQ(check_line_invariants(b), "");
    // A new last line by a split at the end, then a fold below the cursor: the walk.
    run(C_INSERT_CR);
    EXPECT_EQ(b->line_count, 301);
    EXPECT_EQ(b->last_line, b->cursor_line);
    cmd_start_of_file(0);
    close_fold(b, 290, 301);
    prime_caches(b);
    cmd_end_of_file(0);
    EXPECT_EQ(cursor_number(), 290);
    EXPECT_EQ(check_line_invariants(b), "");
}

// With folds below the cursor, ctrl+End goes by the last line shown that a walk
// (its own, the fold pass's, the scroll bar's) found, as long as no line's links
// changed since: every fold, unfold and line edit between two ctrl+Ends must
// lead to the line a fresh walk finds, with its number.
TEST_F(LineCount, EndOfFileFindsTheLastLineShownAfterFoldsAndEdits) {
    std::vector<std::string> lines;
    for (int n = 1; n <= 300; ++n) lines.push_back("line " + std::to_string(n));
    load(lines);
    close_fold(b, 100, 150);
    auto end_of_file_from_the_top = [&](int expected, const char* after) {
        cmd_start_of_file(0);
        cmd_end_of_file(0);
        EXPECT_EQ(cursor_number(), expected) << after;
        EXPECT_EQ(b->line_number_cache, expected) << after;
        EXPECT_EQ(b->line_number_line, b->cursor_line) << after;
        EXPECT_EQ(b->cursor_index, b->cursor_line->length) << after;
        EXPECT_EQ(b->cursor_line->display_next(), nullptr) << after;
        EXPECT_EQ(check_line_invariants(b), "") << after;
    };
    end_of_file_from_the_top(300, "a fold above the last line");
    end_of_file_from_the_top(300, "nothing changed");
    close_fold(b, 290, 300);
    end_of_file_from_the_top(290, "a fold over the last line");
    end_of_file_from_the_top(290, "nothing changed since the fold");
    put_cursor(10, 0);
    run(C_INSERT_CR);
    end_of_file_from_the_top(291, "a line added above");
    // The scroll bar's count finds the last line shown without numbering it.
    b->visible_count = -1;
    scroll_bar_metrics();
    end_of_file_from_the_top(291, "the scroll bar's walk");
    put_cursor(20, 0);
    run(C_CUT);
    end_of_file_from_the_top(290, "a line deleted above");
    unfold(b->cursor_line);
    end_of_file_from_the_top(300, "the last fold opened");
    close_fold(b, 299, 300);
    end_of_file_from_the_top(299, "a fold of the last two lines");
    unfold(line_at(b, 100));
    end_of_file_from_the_top(299, "the first fold opened");
}

}  // namespace
