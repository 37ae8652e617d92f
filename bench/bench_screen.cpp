/*
 * Rebuilds the display state from nothing, fills one buffer with generated lines and draws it.
 */
#include "bench_screen.h"

#include <cstdint>
#include <cstring>

#include "config/config.h"
#include "display/text_window.h"
#include "model/buffer.h"
#include "term/screen.h"

Buffer* bench_screen(const char* name, SyntaxDef* syntax, const std::function<std::string(int)>& text) {
    reset_config();
    free_all_buffers();
    term_close();
    term_set_initial_size(BENCH_WIDTH, BENCH_HEIGHT);
    term_open(BENCH_HEIGHT);
    display_setup();
    Buffer* buffer = new_buffer(name, 0);
    buffer->syntax = syntax;
    Line* previous = nullptr;
    for (int i = 0; i < BENCH_LINES; ++i) {
        std::string bytes = text(i);
        // A new buffer already holds one line, so text(0) is put there after a resize. Later lines
        // are allocated at their size and linked behind it.
        Line* line = previous ? new_line(static_cast<int>(bytes.size())) : buffer->first_line;
        if (!previous) resize_line(line, static_cast<int>(bytes.size()));
        // The length is kept in 16 bits, so text(i) may give at most 65535 bytes.
        line->length = static_cast<uint16_t>(bytes.size());
        std::memcpy(line->text, bytes.data(), bytes.size());
        if (previous) {
            previous->link_next(line);
            line->set_display_prev(previous);
        }
        previous = line;
    }
    insert_buffer_first(buffer);
    buffer->top_line = buffer->cursor_line = buffer->first_line;
    cursor_row = 0;
    mark_all_rows();
    redraw_screen();
    return buffer;
}
