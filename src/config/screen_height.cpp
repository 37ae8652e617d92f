/*
 * Lets the user pick one of six screen heights in a dialog and applies the pick at once. The
 * dialog object lives for the whole program; its position is worked out again at each call.
 */
#include "config/screen_height.h"

#include "config/config.h"
#include "display/text_window.h"
#include "loop/commands.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

MenuItem height_items[] = {
    {"25 lines", 25}, {"28 lines", 28}, {"35 lines", 35}, {"40 lines", 40}, {"43 lines", 43}, {"50 lines", 50},
};

Dialog make_chooser() {
    Dialog d;
    d.title = "Screen height";
    d.width = 19;
    d.height = 10;
    d.item_x = 2;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 6;
    d.item_width = 13;
    d.count = 6;
    d.items = height_items;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog chooser = make_chooser();

}  // namespace

int screen_height_command() {
    static const KeyCode accept[] = {MARKER_NONE, 0};
    chooser.x = (screen.width - 19) / 2;
    chooser.y = (screen.height - 10) / 2;
    // A ScreenHeight outside the list, such as 30, matches no item and leaves chooser.current as
    // it was.
    for (int i = 0; i < chooser.count; ++i)
        if (height_items[i].value == ScreenHeight) chooser.current = i;
    int result = run_dialog(&chooser, accept, CANCEL_KEYS, false);
    if (result >= 0 && result != ScreenHeight) {
        // The old display is released before the terminal is reopened, and set up again only if
        // term_open succeeds, since || stops at the first failure.
        display_release();
        ScreenHeight = result;
        // The grid keeps the window's own size; only the display starts afresh.
        if (!term_open(ScreenHeight) || !display_setup()) alert(error_text());
    }
    return result;
}

void cmd_screen_height(KeyCode) { screen_height_command(); }
