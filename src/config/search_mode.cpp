/*
 * Asks for one of three search modes in a centred dialog and stores the pick in SearchMode.
 */
#include "config/search_mode.h"

#include "config/config.h"
#include "loop/commands.h"
#include "term/screen.h"
#include "ui/dialog.h"

namespace {

MenuItem mode_items[] = {
    {"Relaxed", 0, nullptr, nullptr, "'ABC' matches 'abc' and 'subABCstrings'"},
    {"Case sensitive", 1, nullptr, nullptr, "'ABC' matches 'subABCstrings' but not 'abc'"},
    {"Keyword", 2, nullptr, nullptr, "'ABC' does not match 'abc' or 'subABCstrings'"},
};

Dialog make_chooser() {
    Dialog d;
    d.title = "Search mode";
    d.width = 21;
    d.height = 7;
    d.item_x = 2;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 3;
    d.item_width = 15;
    d.count = 3;
    d.items = mode_items;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog chooser = make_chooser();

}  // namespace

int search_mode_command() {
    static const KeyCode accept[] = {MARKER_NONE, 0};
    // The 21 and 7 repeat the size set in make_chooser and must change with it; on an 80-column
    // screen x is 59 / 2 = 29.
    chooser.x = (screen.width - 21) / 2;
    chooser.y = (screen.height - 7) / 2;
    for (int i = 0; i < chooser.count; ++i)
        if (mode_items[i].value == SearchMode) chooser.current = i;
    int result = run_dialog(&chooser, accept, CANCEL_KEYS, false);
    // 0 is a real choice (Relaxed), so only a negative result counts as a cancel and leaves
    // SearchMode alone.
    if (result >= 0) SearchMode = result;
    return result;
}

void cmd_search_mode(KeyCode) { search_mode_command(); }
