// A forward search through a loaded file, whose line texts lie one after
// another in a load block: the pivot bytes found across the lines must give
// what a search of each line on its own gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "model/line.h"
#include "search/incremental_search.h"
#include "search/match.h"
#include "search_fixture.h"
#include "../support/buffer_fixture.h"

namespace {

// In the block the lines read "...xab; cd ab;...tail_value + values...": what
// spans a line's end there must not match, and the bytes beside a line never
// decide its word bounds.
const char* const FILE_TEXT =
    "int value_a = 1;\n"  // 1
    "xab\n"               // 2: "ab;" would span into line 3
    "; cd ab;\n"          // 3
    "{\n"                 // 4: short enough to be kept in its record
    "tail_\n"             // 5: a word character before line 6 in the block
    "value + values\n"    // 6
    "x = 1; value\n"      // 7: a word character after it in the block
    "xvalue\n"            // 8
    "\n"                  // 9: no text at all
    "x missing_nam\n"     // 10: "missing_name" would span into line 11
    "e missing_name\n";   // 11

struct WindowCase {
    int mode;
    const char* pattern;
    int line, column;  // where the search starts
    const char* found;  // the cursor after the match ("line:index"), or "none"
};

class PivotWindowSearch : public SearchTest, public ::testing::WithParamInterface<WindowCase> {
protected:
    Buffer* load() {
        write("f.c", FILE_TEXT);
        if (load_file("f.c", 0) != 0) return nullptr;
        return current_buffer();
    }
    static std::string search(const char* pattern, Line* line, int column) {
        if (find_forward_from(pattern, line, column) != FIND_FOUND) return "none";
        return cursor();
    }
    // The same search, line by line.
    static std::string each_line(const char* pattern, Line* line, int column) {
        SearchPattern p = make_pattern(pattern, SearchMode, utf8_buffer());
        for (int number = line_number_of(current_buffer(), line); line; line = line->next(), ++number, column = 0) {
            int found = find_in_line(p, line->text, line->length, column);
            if (found >= 0) return std::to_string(number) + ":" + std::to_string(found + p.length);
        }
        return "none";
    }
};

TEST_P(PivotWindowSearch, FindsWhatEachLineHolds) {
    const WindowCase& c = GetParam();
    Buffer* buffer = load();
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(line_at(buffer, 3)->text_in_block());
    SearchMode = c.mode;
    EXPECT_EQ(search(c.pattern, line_at(buffer, c.line), c.column), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    AcrossLines, PivotWindowSearch,
    ::testing::Values(
        // the pivot (";", the first byte that is no letter) is the last byte
        WindowCase{SEARCH_RELAXED, "ab;", 1, 0, "3:8"},
        // the pivot and second bytes both lie in line 10, the rest in line 11
        WindowCase{SEARCH_CASE, "missing_name", 1, 0, "11:14"}, WindowCase{SEARCH_CASE, "missing_name", 11, 3, "none"},
        // relaxed letters: both cases of the pivot are looked for
        WindowCase{SEARCH_RELAXED, "XA", 1, 0, "2:2"}, WindowCase{SEARCH_RELAXED, "VALUES", 1, 0, "6:14"},
        // matches at a line's start and end; word bounds from the line alone
        WindowCase{SEARCH_KEYWORD, "value", 1, 0, "6:5"}, WindowCase{SEARCH_KEYWORD, "value", 6, 1, "7:12"},
        WindowCase{SEARCH_KEYWORD, "value", 7, 8, "none"}, WindowCase{SEARCH_CASE, "value", 6, 9, "7:12"},
        // the start column bounds the first line only
        WindowCase{SEARCH_CASE, "ab", 3, 6, "none"}, WindowCase{SEARCH_CASE, "ab", 2, 2, "3:7"},
        WindowCase{SEARCH_CASE, "{", 1, 0, "4:1"}));

// From every place of the file, before and after edits that move texts out of
// the block, join lines and split one, in every mode: the same answers as line by line.
TEST_F(PivotWindowSearch, EveryStartAgreesWithALineByLineSearch) {
    Buffer* buffer = load();
    ASSERT_TRUE(buffer);
    const char* const patterns[] = {"ab;", "missing_name", "value", "e m", "x", "_", "", "VALUE"};
    for (int edited = 0; edited < 2; ++edited) {
        if (edited) {
            buffer->cursor_line = line_at(buffer, 6);
            buffer->cursor_index = 0;
            ASSERT_TRUE(insert_text(buffer, "ab; ", 4, nullptr));
            ASSERT_FALSE(line_at(buffer, 6)->text_in_block());
            buffer->cursor_line = line_at(buffer, 2);
            buffer->cursor_index = 3;
            ASSERT_EQ(delete_chars(buffer, 1, nullptr), -1);  // joins lines 2 and 3
            buffer->cursor_line = line_at(buffer, 7);
            buffer->cursor_index = 1;
            ASSERT_TRUE(split_line(buffer, nullptr));  // "x" and a new record for "value"
        }
        for (int mode : {SEARCH_RELAXED, SEARCH_CASE, SEARCH_KEYWORD}) {
            SearchMode = mode;
            for (const char* pattern : patterns)
                for (Line* line = buffer->first_line; line; line = line->next())
                    for (int column = 0; column <= line->length; ++column) {
                        std::string expected = each_line(pattern, line, column);
                        EXPECT_EQ(search(pattern, line, column), expected)
                            << "mode " << mode << " \"" << pattern << "\" from " << line_number_of(buffer, line) << ":" << column;
                    }
        }
    }
}

}  // namespace
