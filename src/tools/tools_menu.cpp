/*
 * Walks the tool slots once, deriving each menu name from its definition, sizing the pull-down to
 * the names it shows and setting each tool command's flags and check. The command list is updated
 * last, when all names and flags are in place.
 */
#include "tools/tools_menu.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "tools/tool_def.h"
#include "ui/frame.h"
#include "ui/menu_bar.h"
#include "util/text.h"

namespace {

bool word_under_cursor() {
    // The check of tools that use a word: a cursor at or past the line's end fails before any
    // character is read.
    Buffer* b = current_buffer();
    if (!b || !b->cursor_line) return false;
    return b->cursor_index < b->cursor_line->length && word_char_at(b->cursor_line, b->cursor_index);
}

}  // namespace

void build_tools_menu() {
    Dialog& menu = pull_downs[TOOLS_MENU];
    menu.width = 11;
    menu.item_width = 5;
    menu.count = menu.rows = TOOL_COUNT;
    menu.height = TOOL_COUNT + 2;
    bool empty_seen = false;
    for (int slot = 0; slot < TOOL_COUNT; ++slot) {
        char* name = tool_names[slot];
        tool_menu_name(ToolText[slot], name);
        int length = utf8_text_cells(name, static_cast<int>(std::strlen(name)));
        if (length == 0) {
            std::snprintf(name, sizeof tool_names[slot], "Tool%d", slot + 1);
            if (!empty_seen) {
                // Slots from the first unnamed one on are left out of the pull-down.
                empty_seen = true;
                // With slot 3 the first unnamed one, the menu gets 3 rows and a height of 5; slot
                // 0 unnamed still leaves one row.
                menu.count = menu.rows = slot > 0 ? slot : 1;
                menu.height = menu.count + 2;
            }
        } else if (!empty_seen && length > menu.item_width) {
            // Names after the first gap have no row, so they do not widen the menu.
            menu.item_width = length;
            menu.width = length + 6;
        }
        Command& command = command_table[C_TOOL_1 + slot];
        bool at_pointer = tool_uses_word(ToolText[slot]);
        command.flags = at_pointer ? static_cast<uint32_t>(CMD_AT_POINTER) : 0u;
        command.check = at_pointer ? word_under_cursor : nullptr;
    }
    update_command_list();
}
