// The "Information" box of the Info display command.
#include "config/config.h"
#include "display/display_state.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/frame.h"
#include "util/utf8.h"

namespace {

// Pops up a centred box with the current buffer's name, its totals and the cursor's position, and
// waits there until a key or mouse button comes. One walk over the buffer's lines gathers the
// totals; then each text is built in a shared array and written to its own row. The buffer is only
// read, and the covered rows are reset on the way out.
constexpr int BOX_WIDTH = 60, BOX_HEIGHT = 11;

struct Counts {
    long long lines = 0, words = 0, chars = 0, bytes = 0;
};

// Blanks and tabs are left out of chars, and words are runs of the other characters, so a line "ab
// cd" adds 2 words and 4 chars but 6 bytes. No word continues into the next line, since in_word
// starts false on each.
Counts count_buffer(const Buffer* buffer) {
    Counts counts;
    for (const Line* line = buffer->first_line; line; line = line->next()) {
        ++counts.lines;
        counts.bytes += line->length;
        bool in_word = false;
        // A UTF-8 character counts once, however many bytes it takes.
        bool utf8 = buffer->flags & BUF_UTF8;
        for (int i = 0; i < line->length; i = utf8 ? utf8_next_char(line->text, line->length, i) : i + 1) {
            bool blank = line->text[i] == ' ' || line->text[i] == '\t';
            if (!blank) {
                ++counts.chars;
                if (!in_word) ++counts.words;
            }
            in_word = !blank;
        }
    }
    // Line endings are counted between lines only: three lines of 10 bytes give 32 with one-byte
    // endings and 34 with two-byte ones. A binary buffer gets none.
    if (!(buffer->flags & BUF_BINARY) && counts.lines > 1)
        counts.bytes += (counts.lines - 1) * (buffer->flags & (BUF_UNIX | BUF_CR_ENDS) ? 1 : 2);
    return counts;
}

void put_line(int x, int y, int end, const char* text) {
    term_goto(x, y);
    // The lines hold the name (UTF-8) and numbers.
    put_text_to(text, end, true);
}

}  // namespace

void info_display() {
    Buffer* buffer = current_buffer();
    if (!buffer) return;
    int x = (screen.width - BOX_WIDTH) / 2 - 1;
    int y = (screen.height - BOX_HEIGHT) / 2;
    draw_frame("Information", x, y, BOX_WIDTH, BOX_HEIGHT, true);
    term_set_attr(static_cast<Attr>(UICol));
    term_hide_cursor();

    Counts counts = count_buffer(buffer);
    const Line* cursor = buffer->cursor_line;
    int index = buffer->cursor_index;
    // Texts stop inside the right border.
    int text_x = x + 6, end = x + BOX_WIDTH - 2;
    char text[MAX_PATH_LEN + 80];
    describe_buffer(text, buffer, false, sizeof text);
    put_line(text_x, y + 2, end, text + 6);
    TextOut(text, sizeof text).add("Lines: ").add_number(counts.lines);
    put_line(text_x, y + 3, end, text);
    TextOut(text, sizeof text).add("Words: ").add_number(counts.words);
    put_line(text_x, y + 4, end, text);
    TextOut(text, sizeof text).add("Chars: ").add_number(counts.chars);
    put_line(text_x, y + 5, end, text);
    TextOut(text, sizeof text).add("Bytes: ").add_number(counts.bytes);
    put_line(text_x, y + 6, end, text);
    TextOut(text, sizeof text)
        .add("Position: line ")
        .add_number(cursor_line_number())
        .add(", column ")
        .add_number(location_column(buffer, cursor, index) + 1);
    put_line(text_x, y + 7, end, text);
    TextOut character(text, sizeof text);
    character.add("Character: 0x");
    // With the cursor at the end of its line there is no character to read, so dashes are shown.
    if (index < cursor->length) {
        unsigned code = code_point_at(cursor, index);
        character.add_hex_code(code).add(" (").add_number(code).add(")");
    }
    else
        character.add("-- (--)");
    put_line(text_x, y + 8, end, text);

    // A button still held from before must be up first, or the wait below would end at once.
    for (term_poll_mouse(); mouse_buttons; term_poll_mouse()) term_delay(10);
    term_flush_keys();
    while (!input_pending()) {
        term_poll_mouse();
        if (mouse_buttons) break;
    }
    reset_all_rows();
    // The key that ended the wait is dropped, so it does not go on to run as a command.
    term_flush_keys();
    term_set_attr(static_cast<Attr>(NormCol));
    term_show_cursor();
}

void cmd_info_display(KeyCode) { info_display(); }
