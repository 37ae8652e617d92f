// The mouse wheel over the text window: three lines a notch, as other editors
// on Linux scroll.
#include "display/mouse.h"
#include "display/text_window.h"
#include "edit/view.h"
#include "model/buffer.h"

namespace {

constexpr int LINES_PER_NOTCH = 3;

}  // namespace

void scroll_by_wheel(int notches) {
    Buffer* buffer = current_buffer();
    if (!buffer || !buffer->top_line) return;
    Line* top = buffer->top_line;
    int lines = notches * LINES_PER_NOTCH;
    bool moved = false;
    for (; lines > 0 && top->display_prev(); --lines) top = top->display_prev(), moved = true;
    for (; lines < 0 && top->display_next(); ++lines) top = top->display_next(), moved = true;
    if (!moved) return;
    buffer->top_line = top;
    // The cursor stays unless the window left it behind: then it goes to the
    // nearest line still shown, in its column.
    Line* last = top;
    bool shown = last == buffer->cursor_line;
    for (int row = first_text_row() + 1; row < window_end() && last->display_next(); ++row) {
        last = last->display_next();
        shown = shown || last == buffer->cursor_line;
    }
    if (!shown) {
        buffer->cursor_line = notches > 0 ? last : top;
        place_by_column();
    }
    update_view();
    mark_all_rows();
    scroll_bar_dirty = true;
}
