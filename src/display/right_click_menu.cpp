// The right-click popup: the configured commands that make sense at the click.
#include "display/right_click_menu.h"

#include <algorithm>
#include <cstring>

#include "config/config.h"
#include "loop/commands.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/menu_bar.h"

namespace {

// Bounds both the walk over RightMenu and popup_items; with at most one item for each slot the
// array cannot overflow.
constexpr int SLOTS = 16;

MenuItem popup_items[SLOTS];
Dialog popup;

// Returns null for an id that is not in command_list; the popup then shows the item with empty
// text.
const MenuItem* list_entry(CommandId id) {
    for (const MenuItem& entry : command_list)
        if (entry.value == id) return &entry;
    return nullptr;
}

}  // namespace

int right_click_popup() {
    // Has to run before the loop, which takes its texts from command_list.
    update_command_list();
    int count = 0;
    int longest = 0;
    for (int slot = 0; slot < SLOTS; ++slot) {
        CommandId id = RightMenu[slot];
        // Zero and negative ids mark empty slots.
        if (id <= 0) continue;
        // An id beyond the table has no check that could refuse it.
        if (id < COMMAND_COUNT && !command_available(id)) continue;
        const MenuItem* entry = list_entry(id);
        MenuItem& item = popup_items[count++];
        item = MenuItem{};
        item.text = entry && entry->text ? entry->text : "";
        item.comment = entry && entry->comment ? entry->comment : "";
        item.value = id;
        longest = std::max(longest, static_cast<int>(std::strlen(item.text)));
    }
    if (count == 0) return -1;

    // Starting from a fresh Dialog keeps the previous popup's current item and position from
    // carrying over.
    popup = Dialog{};
    popup.items = popup_items;
    popup.count = count;
    popup.rows = count;
    popup.columns = 1;
    popup.height = count + 2;
    popup.item_width = longest;
    popup.width = longest + 6;
    popup.item_x = 2;
    popup.item_y = 1;
    int x = mouse_column, y = mouse_row;
    // Near the right or bottom edge the popup moves back and leaves one cell free. On 80 columns a
    // longest text of 10 gives width 16; a click at column 70 moves it to 63, so it covers 63 to
    // 78.
    if (x + popup.width >= screen.width) x = screen.width - longest - 7;
    if (y + count + 2 >= screen.height) y = screen.height - count - 3;
    // A popup larger than the screen would get a negative position, so it starts at 0 instead.
    popup.x = x < 0 ? 0 : x;
    popup.y = y < 0 ? 0 : y;
    popup.flags = DLG_WRAP | DLG_OUTSIDE_CANCELS | DLG_RELEASE_SELECTS | DLG_RIGHT_BUTTON;

    static const KeyCode accept[] = {MARKER_NONE, 0};
    term_hide_cursor();
    int result = run_dialog(&popup, accept, CANCEL_KEYS, true);
    term_show_cursor();
    return result;
}
