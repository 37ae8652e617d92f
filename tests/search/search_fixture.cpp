/*
 * Extends the file-management fixture for search tests, clearing the search state before and after
 * each test and reading cursor, text and messages back as strings that expectations can compare.
 */
#include "search_fixture.h"

#include "display/message_line.h"
#include "display/text_window.h"
#include "search/search_state.h"
#include "term/screen.h"
#include "../support/buffer_fixture.h"

void SearchTest::SetUp() {
    ManageTest::SetUp();
    reset_search_state();
}

void SearchTest::TearDown() {
    reset_search_state();
    ManageTest::TearDown();
}

Buffer* SearchTest::show(const std::vector<std::string>& lines, uint32_t flags) {
    Buffer* buffer = make_current_buffer(lines, flags);
    display_buffer_changed();
    return buffer;
}

std::string SearchTest::cursor() {
    Buffer* buffer = current_buffer();
    return std::to_string(line_number_of(buffer, buffer->cursor_line)) + ":" + std::to_string(buffer->cursor_index);
}

std::string SearchTest::text() {
    std::string all;
    for (Line* line = current_buffer()->first_line; line; line = line->next())
        all += line_text(line) + (line->next() ? "\n" : "");
    return all;
}

std::string SearchTest::message() { return message_text; }

std::string SearchTest::box_message() {
    std::string row = row_text(screen.height - 2, 2, screen.width - 4);
    // In an all-blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row
    // is erased and the result is empty.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
}
