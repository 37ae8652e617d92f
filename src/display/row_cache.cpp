// Layout of the screen and the row cache that makes redraws incremental.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/banner.h"
#include "config/config.h"
#include "display/display_state.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "model/line.h"
#include "term/row_writer.h"
#include "term/screen.h"
#include "util/utf8.h"

// One entry for each screen row, allocated by display_setup and freed by display_release. The
// pointer and row_cache_size change together: a null cache has size 0.
RowEntry* row_cache = nullptr;
int row_cache_size = 0;
int message_row_count = 1;
char last_title[256] = {};
long last_file_check = 0;
bool scroll_bar_dirty = false;
char message_text[MESSAGE_SIZE] = {};
bool message_utf8 = false;
// 0 means no message, 1 a message for one redraw; other values keep the message until the mode is
// changed.
int message_mode = 0;

// The cache is released too, so redraw_screen draws nothing until display_setup has run again.
void reset_display_state() {
    display_release();
    message_row_count = 1;
    last_title[0] = 0;
    last_file_check = 0;
    scroll_bar_dirty = false;
    message_text[0] = 0;
    message_utf8 = false;
    message_mode = 0;
}

int first_text_row() { return ShowMenu ? 1 : 0; }

int message_rows() { return message_row_count; }

int window_end() {
    // The extra row is the bottom one, which draw_bottom_row fills. With height 25 and two banner
    // lines the text ends before row 22, the banner takes 22 and 23, and row 24 is left.
    int reserved = banner_count() + 1;
    if (reserved < message_row_count) reserved = message_row_count;
    return screen.height - reserved;
}

int text_width() { return screen.width - (ShowBar ? 1 : 0); }

int drawing_width() { return text_width(); }

// An indent of 0 promises no blank cells, and a width up to the screen's edge makes the next
// drawing clear all that its text does not cover.
void reset_row(int row, int width) {
    if (RowEntry* entry = row_entry(row)) *entry = {0, width, true};
}

bool display_setup() {
    // Releasing first lets this run again, for instance after a change of screen size, without
    // leaking the old cache.
    display_release();
    int rows = screen.height > 0 ? screen.height : 0;
    // At least one entry is requested, since malloc(0) may return null and would look like a lack
    // of memory.
    row_cache = static_cast<RowEntry*>(std::malloc(sizeof(RowEntry) * (rows ? rows : 1)));
    if (!row_cache) {
        errno = ENOMEM;
        return false;
    }
    row_cache_size = rows;
    for (int row = 0; row < rows; ++row) reset_row(row, screen.width);
    message_text[0] = 0;
    return true;
}

void display_release() {
    std::free(row_cache);
    row_cache = nullptr;
    row_cache_size = 0;
}

// Keeps each row's indent and width, so it is right only while the screen still shows what the
// cache describes; reset_all_rows is for when it does not. The menu row is left out.
void mark_all_rows() {
    for (int row = first_text_row(); row < row_cache_size; ++row) row_cache[row].dirty = true;
}

void reset_all_rows() {
    for (int row = 0; row < row_cache_size; ++row) reset_row(row, screen.width);
}

void mark_cursor_row() { mark_row(cursor_row); }

void mark_row(int row) {
    if (RowEntry* entry = row_entry(row)) entry->dirty = true;
}

uint32_t utf8_cluster_cell(const unsigned char* text, const Utf8Char& c) {
    uint32_t points[ClusterStore::MAX_POINTS];
    int count = utf8_cell_points(text, c, points, ClusterStore::MAX_POINTS);
    return term_cluster_cell(points, count);
}

// Fills from the cursor up to, but not including, end in the current attribute, so callers set the
// position and colour first.
void clear_to(int end) {
    int column = screen.cursor_col < 0 ? 0 : screen.cursor_col;
    if (column >= end) return;
    RowWriter out(column, screen.cursor_row);
    out.fill(' ', end - column, screen.attr);
    out.finish(screen.attr);
}

void put_text_to(const char* text, int end) {
    // Text shown for a UTF-8 buffer (a search text, a name) is UTF-8 too.
    put_text_to(text, end, utf8_buffer());
}

// Column end itself is not written. A wide character that would cross it becomes a blank: with end
// 80 and the writer at column 79, one blank is put.
void put_text_to(const char* text, int end, bool utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    int length = static_cast<int>(std::strlen(text));
    Attr attr = screen.attr;
    RowWriter out(screen.cursor_col, screen.cursor_row);
    int i = 0;
    while (i < length && out.column() < end) {
        // An ASCII letter followed by a mark is a character of several bytes.
        if (!utf8 || (p[i] < 0x80 && (i + 1 >= length || p[i + 1] < 0x80))) {
            out.put(p[i++], attr);
            continue;
        }
        Utf8Char c = utf8_char_at(p, length, i);
        i = c.end;
        if (c.width != 2) out.put(utf8_char_cell(p, c), attr);
        else if (out.column() + 1 >= end) out.put(' ', attr);
        else out.put_wide(utf8_char_cell(p, c), attr);
    }
    out.finish(attr);
    // Past the end, keep the cursor where the whole text would have left it.
    if (i < length) term_goto(screen.cursor_col + (length - i), screen.cursor_row);
}
