/*
 * Edits the texts of the sixteen tool slots in a dialog and then rebuilds the Tools menu from
 * them.
 */
#include "config/tools_dialog.h"

#include <cstdio>

#include "config/config.h"
#include "config/options_dialog.h"
#include "term/screen.h"
#include "tools/tools_menu.h"

namespace {

constexpr int TOOL_SLOTS = 16;

char labels[TOOL_SLOTS][8];
MenuItem tool_items[TOOL_SLOTS];

Dialog make_tools_dialog() {
    for (int k = 0; k < TOOL_SLOTS; ++k) {
        // The longest label, "Tool 16", fills its 8 bytes exactly with the terminator. The items
        // keep pointers to these labels, so the array must outlive the dialog.
        std::snprintf(labels[k], sizeof labels[k], "Tool %d", k + 1);
        tool_items[k] = {labels[k], reinterpret_cast<intptr_t>(ToolText[k]), select_text, draw_text, nullptr};
    }
    Dialog d;
    d.title = "Edit tools menu";
    d.x = 5;
    d.width = 68;
    d.height = 20;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 16;
    d.item_width = 60;
    d.count = TOOL_SLOTS;
    d.items = tool_items;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog tools_dialog = make_tools_dialog();

}  // namespace

int edit_tools_menu(Dialog* parent, MenuItem*) {
    static const KeyCode accept[] = {MARKER_NONE, 0};
    tools_dialog.y = (screen.height - 20) / 2;
    // The result is not looked at: the menu is rebuilt and the parent's items are redrawn after a
    // cancel too.
    run_dialog(&tools_dialog, accept, CANCEL_KEYS, false);
    build_tools_menu();
    draw_items(parent);
    wait_mouse_released();
    return -1;
}

void reset_tools_dialog() { tools_dialog = make_tools_dialog(); }
