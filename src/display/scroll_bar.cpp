// The scroll bar in the last column. Its metrics are cached in the buffer so
// that the visible lines are not counted on every redraw.
#include "config/config.h"
#include "display/text_window.h"
#include "model/buffer.h"
#include "term/screen.h"

namespace {

// Tries the cheap ways first: nothing to do for an unchanged top line, a step of one for a scroll
// by one line, and otherwise a walk from the first line. A cached value of -1 forces the walk.
void update_metrics(Buffer* buffer) {
    Line* top = buffer->top_line;
    bool cached = buffer->top_index_cache >= 0 && buffer->visible_count >= 0;
    if (cached && buffer->top_index_line == top) return;
    if (cached && top && buffer->top_index_line) {
        // The old top now follows the new one, so the view moved up by one line. An index of 0
        // could not go lower and is counted afresh.
        if (buffer->top_index_line == top->display_next() && buffer->top_index_cache > 0) {
            --buffer->top_index_cache;
            buffer->top_index_line = top;
            return;
        }
        if (buffer->top_index_line == top->display_prev()) {
            ++buffer->top_index_cache;
            buffer->top_index_line = top;
            return;
        }
    }
    int index = -1;
    int count = 0;
    Line* last = nullptr;
    for (Line* line = buffer->first_line; line; last = line, line = line->display_next(), ++count) {
        if (line == top) {
            index = count;
            // With a known count the walk can stop at the top line; otherwise it goes on to the
            // end to count all visible lines.
            if (buffer->visible_count >= 0) break;
        }
    }
    if (buffer->visible_count < 0) {
        buffer->visible_count = count;
        note_last_shown(buffer, last, -1);  // for ctrl+End
    }
    // A top line that the walk did not meet is treated as index 0.
    buffer->top_index_cache = index < 0 ? 0 : index;
    buffer->top_index_line = top;
}

}  // namespace

ScrollBarMetrics scroll_bar_metrics() {
    Buffer* buffer = current_buffer();
    update_metrics(buffer);
    // 64-bit values keep the products below from overflowing in a long file.
    long long t = buffer->top_index_cache;
    long long n = buffer->visible_count;
    long long track = screen.height - (ShowMenu ? 2 : 1);
    // These values hold for a buffer without lines: the thumb fills the whole bar.
    ScrollBarMetrics metrics{static_cast<int>(t), static_cast<int>(n), 0, screen.height};
    if (n >= 1) {
        // Adding n / 2 rounds to the nearest row. With height 25, no menu, 100 lines and top index
        // 50, track is 24, start is (1200 + 50) / 100 = 12 and length is (600 + 50) / 100 = 6.
        long long start = (track * t + n / 2) / n;
        // A view that is not at the top of the file never shows the thumb in row 0, even where
        // rounding would put it there.
        if (t > 0 && start < 1) start = 1;
        long long length = (track * screen.height + n / 2) / n;
        if (length < 1) length = 1;
        metrics.thumb_start = static_cast<int>(start);
        metrics.thumb_length = static_cast<int>(length);
    }
    return metrics;
}

void draw_scroll_bar() {
    ScrollBarMetrics metrics = scroll_bar_metrics();
    term_set_attr(static_cast<Attr>(UICol));
    int column = screen.width - 1;
    for (int row = 0; row < screen.height; ++row) {
        term_goto(column, row);
        bool thumb = row >= metrics.thumb_start && row < metrics.thumb_start + metrics.thumb_length;
        term_putc(thumb ? SHADE : ' ');
    }
    term_set_attr(static_cast<Attr>(NormCol));
    scroll_bar_dirty = false;
}
