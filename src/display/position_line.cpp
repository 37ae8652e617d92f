// The position line: the current file and the character under the cursor.
#include "display/display_state.h"
#include "display/message_line.h"
#include "model/buffer.h"

// Characters before byte index, counted up to limit (bytes in an 8-bit buffer).
int characters_before(const Line* line, int index, int limit) {
    if (!utf8_buffer()) return index;
    int count = 0;
    for (int i = 0; i < index && count < limit; i = next_char(line, i)) ++count;
    return count;
}

void show_position() {
    Buffer* buffer = current_buffer();
    describe_buffer(message_text, buffer, false);
    message_utf8 = true;  // the name, and the code under the cursor as a number
    TextOut text(message_text, MESSAGE_SIZE, true);
    const Line* line = buffer->cursor_line;
    int index = buffer->cursor_index;
    text.add(" - line ").add_number(cursor_line_number());
    text.add(" - col ").add_number(display_column(line, index) + 1);
    if (characters_before(line, index, 9) < 9) text.add(" ");
    text.add(" - 0x");
    if (index < line->length) {
        unsigned code = code_point_at(line, index);
        text.add_hex_code(code).add(" (").add_number(code).add(")");
    } else {
        text.add("-- (--)");
    }
    show_message(0);
}
