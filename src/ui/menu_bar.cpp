/*
 * Builds the menu bar and its pull-downs as dialogs over one shared command list, and runs them.
 * run_menu_bar runs the bar, whose titles call open_pull_down to run the pull-down stored in their
 * value. The two levels talk through pending_key and next_key: a pull-down that closes without a
 * choice hands the bar the keys that move to another title and open it. reset_menus must have
 * linked titles to pull-downs before any of this, which happens during static initialization.
 */
#include "ui/menu_bar.h"

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "display/message_line.h"
#include "loop/key_reader.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/frame.h"
#include "util/utf8.h"

namespace {

MenuItem build_entry(CommandId id) {
    const Command& command = command_table[id];
    return {command.name, id, nullptr, nullptr, command.description};
}

// first_entry and count select a run of command_list, so {2, 13, 1, 8} shows entries 1 to 8.
// Entries 0 and 20 to 22 belong to no pull-down. A change to command_list_order has to be matched
// here, and the last run needs at least 64 entries in the list.
struct PullDownShape {
    int column, item_width, first_entry, count;
};
// Box columns, label widths and the runs of the command list each pull-down shows.
constexpr PullDownShape shapes[PULL_DOWN_COUNT] = {
    {2, 13, 1, 8}, {12, 15, 9, 11}, {22, 17, 23, 10}, {32, 15, 33, 6},
    {42, 15, 39, 16}, {52, 11, 55, 6}, {62, 9, 61, 3},
};

// Only the texts are set here; reset_menus adds each title's pull-down and select_proc.
MenuItem titles[PULL_DOWN_COUNT] = {
    {"File"}, {"Edit"}, {"Search"}, {"Misc"}, {"Tools"}, {"Config"}, {"Help"},
};

int alt_key_index(KeyCode key) {
    for (int i = 0; i < PULL_DOWN_COUNT; ++i)
        if (menu_alt_keys[i] == key) return i;
    return -1;
}

int menu_bar_key(Dialog* bar, KeyCode key) {
    int index = alt_key_index(key);
    if (index < 0) return 0;
    bar->current = index;
    // KEY_DOWN is the accept key run_menu_bar gives the bar, so the alt key both picks a title and
    // opens it.
    bar->pending_key = KEY_DOWN;
    return 1;
}

int pull_down_key(Dialog* pull_down, KeyCode key) {
    if (alt_key_index(key) < 0) return 0;
    // Another title's alt key closes this pull-down through its exit marker and leaves the key
    // itself for the bar, where menu_bar_key acts on it.
    pull_down->pending_key = MARKER_1;
    menu_bar.pending_key = key;
    return 1;
}

int open_pull_down(Dialog* bar, MenuItem* item) {
    static const KeyCode accept[] = {MARKER_2, 0};
    static const KeyCode exits[] = {MARKER_1, KEY_CTRL_C, KEY_CTRL_G, KEY_LEFT, KEY_RIGHT, 0};
    Dialog* pull_down = reinterpret_cast<Dialog*>(item->value);
    int result = run_dialog(pull_down, accept, exits, true);
    if (result >= 0 || mouse_buttons) return result;
    // MARKER_1 means pull_down_key has already given the bar its key, which must not be
    // overwritten. Otherwise the exit key is passed on: KEY_LEFT followed by KEY_DOWN goes to the
    // neighbouring title and opens it.
    if (pull_down->pending_key != MARKER_1) {
        bar->pending_key = pull_down->pending_key;
        bar->next_key = KEY_DOWN;
    }
    return -1;
}

void paint_bar(Dialog* bar) {
    term_set_attr(static_cast<Attr>(UICol));
    term_goto(bar->x, bar->y);
    // Covers columns 0 to width: 79 cells with ShowBar on, 80 with it off.
    put_blanks(bar->width + 1);
    term_set_attr(static_cast<Attr>(NormCol));
}

void set_bar_width() { menu_bar.width = ShowBar ? 78 : 79; }

Dialog make_pull_down(int index) {
    const PullDownShape& shape = shapes[index];
    Dialog d;
    d.parent = &menu_bar;
    d.x = shape.column;
    d.y = 1;
    // The File menu, with item width 13 and 8 entries, becomes 19 wide and 10 high; the two extra
    // rows hold the border.
    d.width = shape.item_width + 6;
    d.height = shape.count + 2;
    d.item_x = 2;
    d.item_y = 1;
    d.columns = 1;
    d.rows = shape.count;
    d.item_width = shape.item_width;
    d.count = shape.count;
    // Points into command_list without copying, so names changed by update_command_list show up
    // here.
    d.items = &command_list[shape.first_entry];
    d.key_proc = pull_down_key;
    d.flags = DLG_WRAP | DLG_INITIAL_SELECTS | DLG_OUTSIDE_CANCELS | DLG_RELEASE_SELECTS;
    // Tool names come from vux.cfg, which is UTF-8.
    if (index == TOOLS_MENU) d.flags |= DLG_UTF8;
    return d;
}

Dialog make_menu_bar() {
    Dialog d;
    d.x = 0;
    d.y = 0;
    d.width = 79;
    d.height = 1;
    d.item_x = 2;
    d.item_y = 0;
    d.columns = PULL_DOWN_COUNT;
    d.rows = 1;
    d.item_width = 8;
    d.count = PULL_DOWN_COUNT;
    d.items = titles;
    d.draw_proc = paint_bar;
    d.key_proc = menu_bar_key;
    d.flags = DLG_WRAP | DLG_INITIAL_SELECTS | DLG_OUTSIDE_CANCELS | DLG_CLICK_SELECTS;
    return d;
}

// Names for tool slots whose tool_names entry is still empty.
char fallback_tool_names[16][48];

}  // namespace

// Must stay in the order of titles, since alt_key_index's result is used as the bar's current
// item.
const KeyCode menu_alt_keys[PULL_DOWN_COUNT] = {0x2100, 0x1200, 0x1F00, 0x3200, 0x1400, 0x2E00, 0x2300};

MenuItem command_list[COMMAND_LIST_SIZE];
Dialog menu_bar;
Dialog pull_downs[PULL_DOWN_COUNT];

void update_command_list() {
    for (int i = 0; i < COMMAND_LIST_SIZE; ++i) command_list[i] = build_entry(command_list_order[i]);
    for (int slot = 0; slot < 16; ++slot) {
        MenuItem& item = command_list[shapes[TOOLS_MENU].first_entry + slot];
        // A tool with its own name keeps the text build_entry took from command_table.
        if (tool_names[slot][0]) continue;
        char* name = fallback_tool_names[slot];
        // The name is the part before the bar: "Build|make" gives "Build". With no bar, or nothing
        // before it, slot 0 becomes "Tool1".
        const char* bar = std::strchr(ToolText[slot], '|');
        int length = bar ? static_cast<int>(bar - ToolText[slot]) : 0;
        // Cuts at a character start no later than byte 40, so the name and its terminating 0 fit
        // the 48-byte slot.
        if (length > 40) length = utf8_char_start(reinterpret_cast<const unsigned char*>(ToolText[slot]), length, 40);
        if (length > 0) {
            std::memcpy(name, ToolText[slot], length);
            name[length] = 0;
        } else {
            std::snprintf(name, sizeof fallback_tool_names[slot], "Tool%d", slot + 1);
        }
        // The entry keeps a pointer, which stays valid because the fallback names have static
        // storage.
        item.text = name;
    }
}

void reset_menus() {
    update_command_list();
    menu_bar = make_menu_bar();
    for (int i = 0; i < PULL_DOWN_COUNT; ++i) {
        pull_downs[i] = make_pull_down(i);
        titles[i].value = reinterpret_cast<intptr_t>(&pull_downs[i]);
        titles[i].select_proc = open_pull_down;
    }
}

namespace {
// The records are whole before the first run, whatever the start-up order.
const bool menus_ready = (reset_menus(), true);
}  // namespace

void draw_menu_bar() {
    set_bar_width();
    int current = menu_bar.current;
    // Drawn with no current item, then put back so that the bar remembers its title.
    menu_bar.current = -1;
    draw_dialog(&menu_bar);
    menu_bar.current = current;
}

int run_menu_bar() {
    static const KeyCode accept[] = {KEY_DOWN, 0};
    term_hide_cursor();
    // The width has to be settled before the row is saved, because both ways out restore with the
    // same menu_bar.width.
    set_bar_width();
    SavedRect* row = term_save_rect(0, 0, menu_bar.width, 1);
    update_command_list();
    draw_dialog(&menu_bar);
    // The bar stays up without being entered while alt is held, or while the pointer rests on the
    // top row with ShowMenu off. A key or button press enters it; otherwise the row is restored
    // and the result is -1.
    for (;;) {
        if (input_pending()) break;
        term_poll_mouse();
        if (mouse_buttons) break;
        bool resting_on_row = !ShowMenu && mouse_row == 0 && mouse_column >= 0 && mouse_column < screen.width - 1;
        if (!resting_on_row && !(term_shift_state() & MOD_ALT)) {
            term_restore_rect(0, 0, menu_bar.width, 1, row);
            term_show_cursor();
            return -1;
        }
    }
    int result = run_dialog(&menu_bar, accept, CANCEL_KEYS, true);
    term_restore_rect(0, 0, menu_bar.width, 1, row);
    term_set_attr(static_cast<Attr>(NormCol));
    // The chosen item's comment is no message of the command it runs.
    if (UseComments) show_message_text("", 0);
    term_show_cursor();
    return result;
}
