// The line count and the last line a buffer keeps through edits, and ctrl+End,
// which follows them. (Random edits, undo, folds and cuts keep them too: the
// edit property test checks them after every step.)
#include <string>
#include <vector>

#include "edit/movement.h"
#include "edit_fixture.h"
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


}  // namespace
