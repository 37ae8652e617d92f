/*
 * Turns text lines into a linked buffer put first in the buffer list, and lets tests find, number
 * and fold its lines. Lines sit in two chains: next keeps the file order, while the display links
 * skip what a closed fold hides. The fixture empties the buffer list before and after each test.
 */
#include "buffer_fixture.h"

#include <cstring>

#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/view.h"
#include "term/screen.h"

Buffer* make_current_buffer(const std::vector<std::string>& lines, uint32_t flags) {
    Buffer* buffer = new_buffer("test.txt", flags);
    Line* previous = nullptr;
    for (const std::string& text : lines) {
        Line* line = previous ? new_line(static_cast<int>(text.size())) : buffer->first_line;
        // new_buffer already supplies the first line, so that one is resized to fit, while later
        // lines are created at their full size.
        if (!previous && !text.empty()) {
            resize_line(line, static_cast<int>(text.size()));
            line->length = static_cast<uint16_t>(text.size());
        }
        if (!text.empty()) std::memcpy(line->text, text.data(), text.size());
        if (previous) {
            previous->link_next(line);
            line->set_display_prev(previous);
        }
        previous = line;
    }
    insert_buffer_first(buffer);
    return buffer;
}

Line* line_at(const Buffer* buffer, int n) {
    Line* line = buffer->first_line;
    while (line && --n > 0) line = line->next();
    return line;
}

int line_number_of(const Buffer* buffer, const Line* line) {
    int number = 1;
    for (const Line* walk = buffer->first_line; walk; walk = walk->next(), ++number)
        if (walk == line) return number;
    return 0;
}

std::string line_text(const Line* line) {
    return line->length ? std::string(line->chars(), line->length) : std::string();
}

void close_fold(Buffer* buffer, int first, int last) {
    Line* header = line_at(buffer, first);
    Line* after = line_at(buffer, last)->next();
    header->set_display_next(after);
    if (after) after->set_display_prev(header);
    // Hiding lines can change both values, so -1 marks them unknown.
    buffer->visible_count = -1;
    buffer->top_index_cache = -1;
}

void BufferTest::SetUp() {
    free_all_buffers();
    reset_config();
    reset_view_state();
    message_mode = 0;
    set_screen_size(80, 25);
}

void BufferTest::TearDown() {
    free_all_buffers();
    display_release();
}

void BufferTest::set_screen_size(int width, int height) {
    screen.width = width;
    screen.height = height;
    display_setup();
}
