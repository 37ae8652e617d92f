// The "Configuration Options" dialog, its "Screen display options" sub-dialog,
// and the toggle, number and text items the option dialogs share.
#include "config/options_dialog.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "config/mouse_commands.h"
#include "config/tools_dialog.h"
#include "display/text_window.h"
#include "edit/view.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/frame.h"
#include "ui/menu_bar.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

// Builds the options dialogs from item tables in which each setting item carries the address of
// its variable. A select procedure changes that variable directly and a draw procedure shows it,
// so a change takes effect at once and closing the dialog has nothing to commit or undo. The
// select procedures return -1, which keeps the dialog open; those that open a prompt or another
// dialog first redraw the items and wait for the mouse button to be released.
constexpr int NUMBER_LIMIT = 256;
constexpr int TEXT_LIMIT = 64;  // the dialog's share of the 79 the file keeps

// Valid only for items whose value was made from an int address; the item itself does not record
// the type, so its procedures must fit it.
int* int_setting(const MenuItem* item) { return reinterpret_cast<int*>(item->value); }
char* text_setting(const MenuItem* item) { return reinterpret_cast<char*>(item->value); }

// Taking an int reference keeps the address and the two toggle procedures in step: a text setting
// passed here would not compile.
MenuItem toggle(const char* label, int& setting, const char* comment) {
    return {label, reinterpret_cast<intptr_t>(&setting), select_toggle, draw_toggle, comment};
}
MenuItem number(const char* label, int& setting, const char* comment) {
    return {label, reinterpret_cast<intptr_t>(&setting), select_number, draw_number, comment};
}
// The setting must be a buffer of EXT_LIST_SIZE bytes, because select_text writes up to that size
// whatever the array's real length.
MenuItem text(const char* label, char* setting, const char* comment) {
    return {label, reinterpret_cast<intptr_t>(setting), select_text, draw_text, comment};
}

// Declared ahead because option_items needs its address, while its body uses display_dialog, which
// is built further down.
int screen_display_options(Dialog* parent, MenuItem* item);

MenuItem display_items[] = {
    toggle("Display comments", UseComments, "If set, the menus display comments (like this message)"),
    toggle("Display cursor position", ShowPos,
           "If set, the cursor position is displayed at the bottom of the screen"),
    toggle("Display menu bar", ShowMenu, "If set, the menus are always visible at the top of the screen"),
    toggle("Display scroll bar", ShowBar, "If set, the scroll bar is always visible at the right of the screen"),
};
constexpr int DISPLAY_COUNT = sizeof display_items / sizeof display_items[0];

// Setting items hold an address as their value; the first three open another dialog and hold 0. A
// new setting also needs a row in option_keys, or it is neither saved nor loaded.
MenuItem option_items[] = {
    {"Screen display options", 0, screen_display_options, nullptr,
     "Toggle display of cursor position, menus and the scroll bar"},
    {"Edit tools menu", 0, edit_tools_menu, nullptr, "Customise the tools menu"},
    {"Edit right click menu", 0, edit_popup_menu, nullptr, "Customise the right mouse button popup menu"},
    {"Double click function", reinterpret_cast<intptr_t>(&dClickCommand), pick_command_item, draw_command_item,
     "The function to execute when the left mouse button is double-clicked"},
    text("Auto fold files", AutoFoldFiles, "Files with these extensions will automatically be folded"),
    text("Auto indent files", AutoIndentFiles, "Files with these extensions will have automatic indentation turned on"),
    text("Binary files", BinaryFiles, "Files with these extensions will be loaded in binary mode"),
    text("Hex mode files", HexFiles, "Files with these extensions will be loaded in hex editing mode"),
    text("Browse files", MakeFiles, "Files with these extensions will be loaded by the browse command"),
    text("Wordwrap files", WrapFiles, "Files with these extensions will have wordwrap turned on"),
    number("Wrap at column", WrapColumn, "The default column at which to wordwrap"),
    toggle("Use big cursor", BigCursor, "If set, a tall editing cursor is displayed"),
    toggle("Make backups", MakeBackups, "If set, when saving files the old versions are renamed to *.bak"),
    toggle("Check for changed files", CheckFiles, "If set, checks for files being changed by external programs"),
    toggle("Strip spaces on save", StripOnSave,
           "If set, trailing spaces are removed and tabs are inserted when saving files"),
    toggle("Print only ascii chars", PrintAscii,
           "If set, extended ascii characters are replaced with spaces during printing"),
    number("External tab size", LoadTabSize, "The tab size used by external files, for the read/write routines"),
    number("Screensaver delay (mins)", ScreenSave,
           "The delay before the screensaver kicks in. Zero for no screensaver"),
    number("Undo levels", UndoLevels, "The number of stored undo operations (per file)"),
    number("File search", FileSearch, "How many directories to recurse when looking for a file"),
};
constexpr int OPTION_COUNT = sizeof option_items / sizeof option_items[0];

// Leaves y unset, as it depends on the screen height; options_command fills it in before each run.
// Of the items, 20 are visible at a time, so the dialog needs DLG_SCROLL.
Dialog make_options_dialog() {
    Dialog d;
    d.title = "Configuration Options";
    d.x = 7;
    d.width = 64;
    d.height = 24;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 20;
    d.item_width = 56;
    d.count = OPTION_COUNT;
    d.items = option_items;
    d.flags = DLG_SCROLL | DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog make_display_dialog() {
    Dialog d;
    d.title = "Screen display options";
    d.x = 20;
    d.width = 38;
    d.height = 8;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 4;
    d.item_width = 30;
    d.count = DISPLAY_COUNT;
    d.items = display_items;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}

// Both dialogs live as long as the program, so they keep their state between openings until
// reset_options_dialog rebuilds them.
Dialog options_dialog = make_options_dialog();
Dialog display_dialog = make_display_dialog();

const KeyCode ACCEPT_NONE[] = {MARKER_NONE, 0};

int screen_display_options(Dialog* parent, MenuItem*) {
    // Centred for the height of 8 set in make_display_dialog: 25 screen rows give y = 8. The two
    // numbers must change together.
    display_dialog.y = (screen.height - 8) / 2;
    run_dialog(&display_dialog, ACCEPT_NONE, CANCEL_KEYS, false);
    // The menu-bar row and the scroll-bar column may have come or gone.
    reset_all_rows();
    // With no buffer open there is no view to update.
    if (current_buffer()) update_view();
    draw_items(parent);
    wait_mouse_released();
    return -1;
}

}  // namespace

void wait_mouse_released() {
    // Polls before the first test, since mouse_buttons may still hold an older state.
    term_poll_mouse();
    while (mouse_buttons) {
        (void)term_key_ready();  // paces the polling
        term_poll_mouse();
    }
}

// Each part gets only the columns its predecessors left. With width 20, "Undo levels", ": " and
// "16" use 15 and five blanks follow, which wipe what a longer value left behind. Once the width
// is used up, the remaining parts are skipped.
void draw_labelled(int width, const char* label, const char* shown) {
    int used = 0;
    auto put = [&](const char* s) {
        if (width > used) used += put_utf8_text(s, static_cast<int>(std::strlen(s)), width - used);
    };
    put(label);
    put(": ");
    put(shown);
    if (used < width) put_blanks(width - used);
}

int select_toggle(Dialog*, MenuItem* item) {
    // Any nonzero value counts as on, so a 1 read from vux.cfg becomes 0 first and -1 on the next
    // choice.
    int* setting = int_setting(item);
    *setting = *setting == 0 ? -1 : 0;
    return -1;
}

void draw_toggle(int width, Dialog*, MenuItem* item) {
    draw_labelled(width, item->text, *int_setting(item) ? "YES" : "NO ");
}

int select_number(Dialog* dialog, MenuItem* item) {
    int* setting = int_setting(item);
    int answer = prompt_number(item->text, *setting);
    // An answer of 300 is stored as 256 and -5 as 0. These bounds equal the 0 to 256 range that
    // option_keys gives all five number items; a wider limit here would let a value be saved that
    // load_config then refuses.
    if (!prompt_cancelled) *setting = answer < 0 ? 0 : answer > NUMBER_LIMIT ? NUMBER_LIMIT : answer;
    draw_items(dialog);
    wait_mouse_released();
    return -1;
}

void draw_number(int width, Dialog*, MenuItem* item) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", *int_setting(item));
    draw_labelled(width, item->text, digits);
}

// The prompt edits a copy, and the setting is overwritten only if the result is not 27, so a
// cancelled edit leaves it untouched.
int select_text(Dialog* dialog, MenuItem* item) {
    char* setting = text_setting(item);
    // Room for the whole stored text: a longer one read from vux.cfg survives an
    // answer that leaves it alone.
    char copy[EXT_LIST_SIZE];
    std::snprintf(copy, sizeof copy, "%s", setting);
    // Settings are UTF-8 text, whatever the current buffer holds.
    if (prompt_string(item->text, copy, TEXT_LIMIT, is_print_char, true) != 27)
        std::snprintf(setting, EXT_LIST_SIZE, "%s", copy);
    draw_items(dialog);
    wait_mouse_released();
    return -1;
}

void draw_text(int width, Dialog*, MenuItem* item) { draw_labelled(width, item->text, text_setting(item)); }

int options_command() {
    options_dialog.y = (screen.height - 24) / 2;
    // Needed before the dialog is drawn, because the "Double click function" item shows a name
    // from command_list.
    update_command_list();
    return run_dialog(&options_dialog, ACCEPT_NONE, CANCEL_KEYS, false);
}

void cmd_options(KeyCode) { options_command(); }

void reset_options_dialog() {
    options_dialog = make_options_dialog();
    display_dialog = make_display_dialog();
}
