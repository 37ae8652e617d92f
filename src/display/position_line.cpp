// The position line: the current file and the character under the cursor.
#include "display/display_state.h"
#include "display/message_line.h"
#include "model/buffer.h"

void show_position() {
    Buffer* buffer = current_buffer();
    describe_buffer(message_text, buffer, false);
    TextOut text(message_text, MESSAGE_SIZE, true);
    const Line* line = buffer->cursor_line;
    int index = buffer->cursor_index;
    text.add(" - line ").add_number(cursor_line_number());
    text.add(" - col ").add_number(display_column(line, index) + 1);
    if (index < 9) text.add(" ");
    text.add(" - 0x");
    if (index < line->length) {
        unsigned byte = line->text[index];
        text.add_hex_byte(byte).add(" (").add_number(byte).add(")");
    } else {
        text.add("-- (--)");
    }
    show_message(0);
}
