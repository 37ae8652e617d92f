/*
 * Provides the dialog items that store a command for the mouse. An item's value holds the address
 * of an int setting, so the same two procedures serve the sixteen RightMenu slots here and the
 * double-click function in the options dialog. Picking writes straight to the setting, with no
 * later step to confirm it.
 */
#include "config/mouse_commands.h"

#include <cstdio>

#include "config/config.h"
#include "config/key_mapping.h"
#include "config/options_dialog.h"
#include "term/screen.h"
#include "ui/menu_bar.h"

namespace {

constexpr int SLOTS = 16;

char labels[SLOTS][12];
MenuItem slot_items[SLOTS];

Dialog make_popup_editor() {
    for (int k = 0; k < SLOTS; ++k) {
        // The longest label, "Function 16", fills the 12 bytes exactly, terminator included.
        std::snprintf(labels[k], sizeof labels[k], "Function %d", k + 1);
        slot_items[k] = {labels[k], reinterpret_cast<intptr_t>(&RightMenu[k]), pick_command_item, draw_command_item,
                         nullptr};
    }
    Dialog d;
    d.title = "Edit right click menu";
    d.x = 15;
    d.width = 48;
    d.height = 20;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 16;
    d.item_width = 40;
    d.count = SLOTS;
    d.items = slot_items;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog popup_editor = make_popup_editor();

int* stored_command(const MenuItem* item) { return reinterpret_cast<int*>(item->value); }

}  // namespace

const char* command_list_name(int id) {
    for (const MenuItem& entry : command_list)
        if (entry.value == id) return entry.text ? entry.text : "";
    return "";
}

int pick_command_item(Dialog* dialog, MenuItem* item) {
    int* stored = stored_command(item);
    CommandId chosen = pick_command(item->text, *stored);
    // Cancelling the picker gives -1, which must not be stored as a command.
    if (chosen >= 0) *stored = chosen;
    draw_items(dialog);
    wait_mouse_released();
    return -1;
}

void draw_command_item(int width, Dialog*, MenuItem* item) {
    draw_labelled(width, item->text, command_list_name(*stored_command(item)));
}

int edit_popup_menu(Dialog* parent, MenuItem*) {
    static const KeyCode accept[] = {MARKER_NONE, 0};
    popup_editor.y = (screen.height - 20) / 2;
    // Must come before the dialog runs, because its items look their names up in command_list.
    update_command_list();
    run_dialog(&popup_editor, accept, CANCEL_KEYS, false);
    draw_items(parent);
    wait_mouse_released();
    return -1;
}

void reset_popup_editor() { popup_editor = make_popup_editor(); }
