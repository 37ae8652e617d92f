/*
 * Runs a grid of items modally: next_dialog_key reduces queued keys, keyboard and mouse to one key
 * code, and run_dialog turns that into a choice, a cancellation, a move or a jump to an initial.
 * Moves change current without a range check, so clamp_current has to follow before the items are
 * drawn again. Keys queued in pending_key and next_key go ahead of real input. The screen under
 * the box is saved and the cursor hidden during a run, and finish undoes both on either way out.
 */
#include "ui/dialog.h"

#include <cctype>
#include <cstring>

#include "config/config.h"
#include "display/message_line.h"
#include "loop/key_reader.h"
#include "term/host.h"
#include "term/input.h"
#include "term/keys.h"
#include "term/screen.h"
#include "ui/frame.h"

const KeyCode CANCEL_KEYS[] = {KEY_CTRL_C, KEY_CTRL_G, 0};
const KeyCode NO_KEYS[] = {MARKER_NONE, 0};

namespace {

constexpr int LEFT_BUTTON = 1, RIGHT_BUTTON = 2;

// Alt+letter arrives as the plain letter with alt held; dialogs see it as the
// letter's scan code with no character, so that menus can tell it from the letter.
constexpr uint8_t letter_scan_codes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Alt+A becomes 0x1E00, whose low byte is 0. The test against 'z' keeps letters that a locale adds
// above ASCII from indexing past the 26 entries.
KeyCode with_alt(KeyRead read) {
    int c = read.key;
    if (!(read.shift & MOD_ALT) || c > 0xFF || !std::isalpha(c) || c > 'z') return read.key;
    return letter_scan_codes[std::tolower(c) - 'a'] << 8;
}

// The list ends at its first 0, so a key of 0 matches nothing.
bool in_list(const KeyCode* list, KeyCode key) {
    for (; *list; ++list)
        if (*list == key) return true;
    return false;
}

int grid_width(const Dialog* d) { return d->columns * (d->item_width + 2); }

// The parent's current item does not count, because the press that opened this dialog may still
// rest on it.
bool over_parent_item_other_than_current(const Dialog* d) {
    const Dialog* p = d->parent;
    if (!p || inside_box(d, mouse_column, mouse_row) || !over_grid(p, mouse_column, mouse_row))
        return false;
    return item_at(p, mouse_column, mouse_row) != p->current;
}

bool over_parent_grid(const Dialog* d) {
    const Dialog* p = d->parent;
    return p && !inside_box(d, mouse_column, mouse_row) && over_grid(p, mouse_column, mouse_row);
}

// A loop that polls the mouse waits here until something happens.
void pause_polling() { (void)term_key_ready(); }

// Waits until the pointer moves, the buttons change, or a key arrives; the key
// is left waiting.
void wait_mouse_change() {
    int column = mouse_column, row = mouse_row, buttons = mouse_buttons;
    for (;;) {
        if (input_pending()) return;
        term_poll_mouse();
        if (mouse_column != column || mouse_row != row || mouse_buttons != buttons) return;
    }
}

// Follows a pressed button; the key it comes to (Enter, Esc), or 0 to go back to waiting.
KeyCode track_mouse(Dialog* d) {
    // Separates the press from the drag after it: DLG_CLICK_SELECTS and cancelling by a press
    // outside the box are judged on the first pass alone.
    bool first_pass = true;
    for (;;) {
        if ((mouse_buttons & RIGHT_BUTTON) && !(d->flags & DLG_RIGHT_BUTTON)) return KEY_ESC;
        bool hit = false;
        if (over_grid(d, mouse_column, mouse_row) && d->count > 0) {
            int index = item_at(d, mouse_column, mouse_row);
            // An empty cell after the last item moves the highlight to that item but leaves hit
            // false, so releasing there chooses nothing.
            if (index >= d->count) {
                d->current = d->count - 1;
            } else {
                d->current = index;
                hit = true;
            }
            draw_items(d);
        }
        bool outside = !inside_box(d, mouse_column, mouse_row);
        if (first_pass) {
            first_pass = false;
            if (hit) {
                if (d->flags & DLG_CLICK_SELECTS) return KEY_ENTER;
                // With DLG_RELEASE_SELECTS this test is skipped and the choice waits for the
                // release further down.
                if (!(d->flags & DLG_RELEASE_SELECTS) && (mouse_buttons & LEFT_BUTTON) &&
                    !term_wait_click(false) && term_wait_click(true))
                    return KEY_ENTER;
            } else if (outside && (d->flags & DLG_OUTSIDE_CANCELS)) {
                return KEY_ESC;
            }
        }
        // Tested on each pass, unlike a press outside: dragging back onto the parent's grid closes
        // this dialog.
        if (over_parent_grid(d) && (d->flags & DLG_OUTSIDE_CANCELS)) return KEY_ESC;
        bool scrolled = false;
        // A pointer above or below the grid scrolls one item per pass and holds the highlight at
        // that edge. With 5 rows and first going from 3 to 4, current becomes 8. One item is a
        // whole row only when columns is 1.
        if (d->flags & DLG_SCROLL) {
            if (mouse_row < d->y + d->item_y && d->first > 0) {
                --d->first;
                d->current = d->first;
                scrolled = true;
            } else if (mouse_row >= d->y + d->item_y + d->rows && d->first < d->count - d->rows) {
                ++d->first;
                d->current = d->first + d->rows - 1;
                if (d->current > d->count - 1) d->current = d->count - 1;
                scrolled = true;
            }
        }
        // Scrolling has to go on while the pointer rests, so this branch polls after a delay
        // instead of waiting for a change.
        if (scrolled) {
            draw_items(d);
            term_delay(20);
            term_poll_mouse();
        } else {
            wait_mouse_change();
        }
        if (!mouse_buttons) {
            // hit dates from before the wait, so the item chosen is the one last highlighted, not
            // one the pointer reached with the release.
            if (hit && (d->flags & DLG_RELEASE_SELECTS)) return KEY_ENTER;
            draw_items(d);
            return 0;
        }
        // A key typed while the button is held wins: go back and read it.
        if (input_pending(0)) return 0;
    }
}

// The next key to process: the pending one, the keyboard, or the mouse.
KeyCode next_dialog_key(Dialog* d) {
    // Taking pending_key moves next_key up, so two queued keys are handled in order before any
    // input is read.
    if (d->pending_key != -1) {
        KeyCode key = d->pending_key;
        d->pending_key = d->next_key;
        d->next_key = -1;
        return key;
    }
    for (;;) {
        if (input_pending()) return with_alt(read_key());
        term_poll_mouse();
        // The wheel acts as an arrow key, one row whatever amount mouse_wheel holds, and is
        // cleared so that it counts once.
        if (mouse_wheel && d->count > 0 && inside_box(d, mouse_column, mouse_row)) {
            KeyCode key = mouse_wheel > 0 ? KEY_UP : KEY_DOWN;
            mouse_wheel = 0;
            return key;
        }
        if (mouse_buttons) {
            KeyCode key = track_mouse(d);
            if (key) return key;
        } else if (!input_can_arrive()) {
            return KEY_ESC;
        }
    }
}

void clamp_current(Dialog* d) {
    if (d->count <= 0) {
        d->current = d->first = 0;
        return;
    }
    bool wrap = d->flags & DLG_WRAP;
    // Wrapping goes to the far end and ignores the distance overshot: with 10 items and DLG_WRAP,
    // -3 becomes 9 and 12 becomes 0.
    if (d->current < 0) d->current = wrap && d->count >= 2 ? d->count - 1 : 0;
    if (d->current >= d->count) d->current = wrap ? 0 : d->count - 1;
    // first moves by whole rows to keep the columns aligned: with 3 columns, 2 rows and first 0,
    // current 7 makes first 3, showing items 3 to 8. Zero columns count as one, or the loops below
    // would not end.
    int columns = d->columns > 0 ? d->columns : 1;
    int page = (d->rows > 0 ? d->rows : 1) * columns;
    while (d->current < d->first) d->first -= columns;
    while (d->current >= d->first + page) d->first += columns;
    if (d->first < 0) d->first = 0;
}

bool navigate(Dialog* d, KeyCode key) {
    // Paging moves page - 1 items: with 10 rows in one column, Page Down takes the highlight from
    // the first visible item to the last visible one.
    int page = d->rows * d->columns;
    switch (key) {
        case KEY_LEFT: d->current -= 1; return true;
        case KEY_RIGHT: d->current += 1; return true;
        case KEY_UP: d->current -= d->columns; return true;
        case KEY_DOWN: d->current += d->columns; return true;
        case KEY_PGUP: d->current += 1 - page; return true;
        case KEY_PGDN: d->current += page - 1; return true;
        case KEY_HOME: d->current = 0; return true;
        case KEY_END: d->current = d->count - 1; return true;
        default: return false;
    }
}

// The first item whose initial is the key's character; -1 when none.
int find_initial(const Dialog* d, KeyCode key) {
    int c = std::tolower(key_byte(key));
    // Without this test a key that has no character would match an item with an empty label, whose
    // first byte is 0 too.
    if (c == 0) return -1;
    for (int i = 0; i < d->count; ++i) {
        const char* text = d->items[i].text;
        if (text && std::tolower(static_cast<unsigned char>(text[0])) == c) return i;
    }
    return -1;
}

// An item's text in at most width cells: a longer one as "... " and its tail.
int put_item(const char* text, int width) {
    // Bytes are counted as cells here; labels in UTF-8 need DLG_UTF8, which makes draw_items take
    // its other path.
    int length = static_cast<int>(std::strlen(text));
    if (length <= width) {
        put_text(text, length);
        return length;
    }
    // In 12 cells a text of 20 characters shows the dots, a blank and its last 8 characters.
    int tail = width - 4 > 0 ? width - 4 : 0;
    put_text("... ", 4);
    put_text(text + length - tail, tail);
    return 4 + tail;
}

// The rectangle must still be the one that was saved, so procedures must not move or resize the
// dialog during a run.
void finish(Dialog* d, SavedRect* saved) {
    term_restore_rect(d->x, d->y, d->width, d->height, saved);
    term_set_attr(static_cast<Attr>(NormCol));
    term_show_cursor();
}

}  // namespace

bool input_can_arrive() { return host != nullptr; }

bool inside_box(const Dialog* d, int column, int row) {
    return column >= d->x && column < d->x + d->width && row >= d->y && row < d->y + d->height;
}

bool over_grid(const Dialog* d, int column, int row) {
    int left = d->x + d->item_x, top = d->y + d->item_y;
    return column >= left && column < left + grid_width(d) && row >= top && row < top + d->rows;
}

int item_at(const Dialog* d, int column, int row) {
    // The division gives the blanks of a cell to its item: with item_width 13, grid columns 0 to
    // 14 belong to the first item of the row. The result has meaning only where over_grid holds.
    int grid_column = (column - d->x - d->item_x) / (d->item_width + 2);
    int grid_row = row - d->y - d->item_y;
    return d->first + grid_row * d->columns + grid_column;
}

void draw_items(Dialog* d) {
    Attr ui = static_cast<Attr>(UICol), normal = static_cast<Attr>(NormCol);
    term_set_attr(ui);
    // Blanks are written where nothing more lies in that direction, which wipes the arrows of an
    // earlier drawing.
    if (d->flags & DLG_SCROLL) {
        int column = d->x + d->item_x + 3;
        if (row_on_screen(d->y + 1)) {
            term_goto(column, d->y + 1);
            for (int i = 0; i < 4; ++i) {
                term_putc(d->first > 0 ? ARROW_UP : ' ');
                put_blanks(2);
            }
        }
        if (row_on_screen(d->y + d->height - 2)) {
            term_goto(column, d->y + d->height - 2);
            for (int i = 0; i < 4; ++i) {
                term_putc(d->first + d->columns * d->rows < d->count ? ARROW_DOWN : ' ');
                put_blanks(2);
            }
        }
    }
    for (int i = 0; i < d->rows; ++i) {
        // A box reaching past the screen is drawn in part, without its rows outside.
        if (!row_on_screen(d->y + d->item_y + i)) continue;
        for (int j = 0; j < d->columns; ++j) {
            int index = d->first + i * d->columns + j;
            term_goto(d->x + d->item_x + j * (d->item_width + 2), d->y + d->item_y + i);
            bool is_current = index == d->current;
            if (is_current) term_set_attr(normal);
            term_putc(' ');
            if (index >= 0 && index < d->count) {
                MenuItem* item = &d->items[index];
                if (item->draw_proc) {
                    item->draw_proc(d->item_width + 1, d, item);
                } else {
                    const char* text = item->text ? item->text : "";
                    int written = (d->flags & DLG_UTF8) ? put_utf8_fitted(text, d->item_width)
                                                        : put_item(text, d->item_width);
                    // With the leading blank this fills item_width + 2 columns, the cell size that
                    // item_at divides by.
                    put_blanks(d->item_width + 1 - written);
                }
                if (is_current && UseComments && item->comment) show_message_text(item->comment, 0);
            } else {
                // Cells past the last item are blanked, which removes labels left there before the
                // list scrolled or shrank.
                put_blanks(d->item_width + 1);
            }
            if (is_current) term_set_attr(ui);
        }
    }
    term_set_attr(normal);
}

void draw_dialog(Dialog* d) {
    if (d->draw_proc) d->draw_proc(d);
    else draw_frame(d->title, d->x, d->y, d->width, d->height, true);
    draw_items(d);
}

int run_dialog(Dialog* d, const KeyCode* accept_keys, const KeyCode* exit_keys, bool wait_for_pointer) {
    SavedRect* saved = term_save_rect(d->x, d->y, d->width, d->height);
    term_hide_cursor();
    draw_dialog(d);
    // Keys left over from an earlier run are dropped, and so is one queued before the call.
    d->pending_key = d->next_key = -1;

    term_poll_mouse();
    // The press that opened the dialog is waited out here, so that it does not count as a click in
    // it. With wait_for_pointer, a right button or a press held over the grid or another parent
    // item goes on to track_mouse instead.
    while (mouse_buttons) {
        if (wait_for_pointer &&
            ((mouse_buttons & RIGHT_BUTTON) || over_grid(d, mouse_column, mouse_row) ||
             over_parent_item_other_than_current(d)))
            break;
        pause_polling();
        term_poll_mouse();
    }

    for (;;) {
        KeyCode key = next_dialog_key(d);
        int character = key_byte(key);
        // Enter and line feed accept whatever accept_keys holds. Accepting is tested before
        // leaving, so a key in both lists accepts.
        if (in_list(accept_keys, key) || character == 13 || character == 10) {
            // Without a valid highlight, as in an empty list, the key is ignored and the dialog
            // stays open.
            if (d->current < 0 || d->current >= d->count) continue;
            MenuItem* item = &d->items[d->current];
            // The item's comment belongs to the item, not to the box or prompt it opens.
            if (item->select_proc && UseComments && item->comment) show_message_text("", 0);
            // A negative value keeps the dialog open just as a negative result of select_proc
            // does.
            int result = item->select_proc ? item->select_proc(d, item) : static_cast<int>(item->value);
            if (result >= 0) {
                d->pending_key = key;
                finish(d, saved);
                return result;
            }
            // select_proc may have run a dialog of its own, whose finish shows the cursor again.
            term_hide_cursor();
            draw_items(d);
            continue;
        }
        if (in_list(exit_keys, key) || character == 27) {
            d->pending_key = key;
            finish(d, saved);
            return -1;
        }
        bool consumed = false;
        // A navigation key bypasses key_proc but still goes on to find_initial, as does a key that
        // key_proc declines.
        if (!navigate(d, key) && d->key_proc) consumed = d->key_proc(d, key) != 0;
        if (!consumed) {
            int found = find_initial(d, key);
            if (found >= 0) {
                d->current = found;
                // Queued rather than handled here, so that the item is drawn highlighted first and
                // the next turn takes the normal accept path.
                if (d->flags & DLG_INITIAL_SELECTS) d->pending_key = accept_keys[0];
            }
        }
        clamp_current(d);
        draw_items(d);
    }
}
