#include "term/row_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/screen.h"
#include "test_host.h"

namespace {

// W is a wide character (two cells, shown "W>"); other letters are plain cells.
constexpr uint32_t WIDE = CELL_CODE_POINT | 0x65E5;

struct RowWriterTest : ::testing::Test {
    void SetUp() override {
        reset_screen();
        ASSERT_TRUE(term_open(40));
    }
    void TearDown() override {
        term_close();
        reset_screen();
    }
};

void put_one_by_one(int col, const std::string& text, Attr attr) {
    term_goto(col, 0);
    term_set_attr(attr);
    for (char c : text)
        if (c == 'W') term_put_wide(WIDE);
        else term_putc(static_cast<unsigned char>(c));
}

void put_with_writer(int col, const std::string& text, Attr attr) {
    RowWriter out(col, 0);
    for (char c : text)
        if (c == 'W') out.put_wide(WIDE, attr);
        else out.put(static_cast<unsigned char>(c), attr);
    out.finish(attr);
}

// A row drawn over another gives the same cells, cursor and attribute through
// the writer as through a term_putc or term_put_wide per character, wherever the
// run starts and ends against the wide characters already there, the run left
// out, half out or wholly out of the grid.
TEST_F(RowWriterTest, WritesWhatOneCallPerCellWrites) {
    const int width = screen.width;
    const std::vector<std::pair<int, std::string>> before = {
        {0, "aWWWbWc"}, {1, "WxW"}, {width - 6, "abWWc"}, {0, "abcdefg"}};
    const std::vector<std::string> runs = {"", "x", "xy", "xWy", "WW", "Wx", "xW", "xyz  "};
    const std::vector<int> starts = {-3, -1, 0, 1, 2, 3, 4, 5, width - 5, width - 4, width - 3, width - 1, width};
    for (const auto& [at, old_text] : before) {
        for (const std::string& run : runs) {
            for (int start : starts) {
                SCOPED_TRACE(old_text + " at " + std::to_string(at) + ", then \"" + run + "\" at " +
                             std::to_string(start));
                term_clear();
                put_one_by_one(at, old_text, 0x07);
                unsigned long changes = screen.changes;
                put_one_by_one(start, run, 0x1E);
                std::vector<Cell> expected = screen.rows[0];
                int expected_col = screen.cursor_col;
                bool expected_change = screen.changes != changes;

                term_clear();
                put_one_by_one(at, old_text, 0x07);
                changes = screen.changes;
                put_with_writer(start, run, 0x1E);
                EXPECT_EQ(screen.rows[0], expected);
                EXPECT_EQ(screen.cursor_col, expected_col);
                EXPECT_EQ(screen.attr, 0x1E);
                // The grid counts as changed exactly when a cell was written.
                EXPECT_EQ(screen.changes != changes, expected_change);
            }
        }
    }
}

}  // namespace
