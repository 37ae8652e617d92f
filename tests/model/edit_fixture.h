// Buffers edited through the real command handlers, grouped into undo groups
// the way the main loop groups them.
#pragma once
#include <string>
#include <vector>

#include "../support/buffer_fixture.h"
#include "../support/line_invariants.h"
#include "display/message_line.h"
#include "edit/selection.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "model/undo.h"

class EditTest : public BufferTest {
protected:
    Buffer* b = nullptr;

    void load(const std::vector<std::string>& lines, uint32_t flags = 0) { b = make_current_buffer(lines, flags); }
    void put_cursor(int line, int index) {
        b->cursor_line = line_at(b, line);
        b->cursor_index = index;
        b->cursor_column = display_column(b->cursor_line, index);
    }
    int cursor_number() const { return line_number_of(b, b->cursor_line); }
    std::string text() const { return buffer_text(b); }
    std::string line(int n) const { return line_text(line_at(b, n)); }

    // One pass of the main loop for a command: a new undo group unless the
    // command repeats, the handler, then the redo list dropped after a change.
    void run(CommandId command, KeyCode key = 0, bool shift = false) {
        Buffer* buffer = current_buffer();
        uint32_t flags = command_table[command].flags;
        if (flags & CMD_MOVES) {
            if (!shift) clear_selection();
            else if (!buffer->anchor_line) mark_block();
        } else if (flags & CMD_CLEARS_SELECTION) {
            clear_selection();
        }
        if (command != buffer->last_command || buffer->last_command < 0) buffer->undo = new_undo_group(buffer->undo);
        command_table[command].handler(key);
        buffer = current_buffer();
        if (command != C_UNDO && command != C_REDO) discard_redo_after_edit(buffer);
        buffer->last_command = command;
    }
    void type(const std::string& keys) {
        for (char c : keys) run(C_INSERT, static_cast<unsigned char>(c));
    }
};
