/*
 * Gives a test a real cell grid: SetUp brings the editor's shared state to fixed values and swaps
 * in a quiet host, the test opens a grid and shows a buffer, and the readers turn rows into
 * strings. open_screen has to come before reading or poking cells, because these helpers index
 * screen.rows directly. TearDown resets the shared state again and hands back the previous host.
 */
#include "screen_fixture.h"

#include <cstdio>

#include "buffer_fixture.h"
#include "config/banner.h"
#include "config/config.h"
#include "display/text_window.h"
#include "edit/view.h"
#include "loop/key_reader.h"
#include "term/cp437.h"
#include "term/input.h"

void ScreenTest::SetUp() {
    free_all_buffers();
    reset_config();
    ShowPos = 0;
    NormCol = NORM;
    SelCol = SEL;
    FoldCol = FOLD;
    UICol = UI;
    set_banner(nullptr, 0);
    reset_view_state();
    reset_display_state();
    reset_key_reader();
    reset_input();
    reset_screen();
    saved_host = host;
    host = &test_host;
}

void ScreenTest::TearDown() {
    free_all_buffers();
    set_banner(nullptr, 0);
    reset_display_state();
    term_close();
    reset_screen();
    reset_input();
    reset_key_reader();
    // test_host is destroyed with the fixture, so the global pointer must not keep it.
    host = saved_host;
}

void ScreenTest::open_screen(int width, int height) {
    term_close();
    term_set_initial_size(width, height);
    // A failed ASSERT returns from open_screen only, so the calling test still runs on.
    ASSERT_TRUE(term_open(height));
    ASSERT_EQ(screen.width, width);
    ASSERT_EQ(screen.height, height);
    ASSERT_TRUE(display_setup());
}

Buffer* ScreenTest::show(const std::vector<std::string>& lines, uint32_t flags) {
    Buffer* buffer = make_current_buffer(lines, flags);
    buffer->top_line = buffer->cursor_line = buffer->first_line;
    cursor_row = first_text_row();
    return buffer;
}

std::string ScreenTest::row_text(int r) {
    std::string text;
    for (const Cell& cell : screen.rows[r]) append_cell_glyph(text, cell.ch);
    return text;
}

std::string ScreenTest::screen_text(int first, int count) {
    if (count < 0) count = screen.height - first;
    std::string text;
    for (int r = first; r < first + count; ++r) {
        std::string row = row_text(r);
        row.erase(row.find_last_not_of(' ') + 1);
        if (r > first) text += '\n';
        text += row;
    }
    return text;
}

std::string ScreenTest::attr_runs(int r) {
    std::string runs;
    const auto& cells = screen.rows[r];
    // Each pass takes the longest stretch of equal attributes from i. Three cells of 07 and five
    // of 1F give j = 3, written as 07x3, then j = 8, written as 1Fx5 after a space.
    for (size_t i = 0; i < cells.size();) {
        size_t j = i;
        while (j < cells.size() && cells[j].attr == cells[i].attr) ++j;
        char run[16];
        std::snprintf(run, sizeof run, "%s%02Xx%zu", runs.empty() ? "" : " ", cells[i].attr, j - i);
        runs += run;
        i = j;
    }
    return runs;
}

Attr ScreenTest::attr_at(int col, int r) { return screen.rows[r][col].attr; }

uint32_t ScreenTest::char_at(int col, int r) { return screen.rows[r][col].ch; }

void ScreenTest::poke(int col, int r, const std::string& text, Attr attr) {
    for (unsigned char c : text) screen.rows[r][col++] = Cell{c, attr};
}

void ScreenTest::print_screen() {
    std::string text = screen_text();
    std::printf("\"");
    for (char c : text) {
        // A newline is written as an escape that ends the literal, and a new literal opens on the
        // next row; C++ joins adjacent literals again.
        if (c == '\n') std::printf("\\n\"\n\"");
        else if (c == '"' || c == '\\') std::printf("\\%c", c);
        else std::putchar(c);
    }
    std::printf("\"\n");
}
