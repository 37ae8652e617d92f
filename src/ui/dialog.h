// Dialogs: every menu, list and choice box is a grid of MenuItems in a box,
// run modally by run_dialog. The records are plain data with a few optional
// procedures; static dialogs keep `current` and `first` between runs.
#pragma once
#include <cstdint>

#include "term/keys.h"

struct Dialog;

struct MenuItem {
    const char* text = nullptr;  // label; its first character is the item's initial
    intptr_t value = 0;          // result when there is no select_proc (a CommandId, a Dialog*, ...)
    // A result >= 0 closes the dialog with it; a negative one keeps it open.
    int (*select_proc)(Dialog* dialog, MenuItem* item) = nullptr;
    // Draws the item at the text cursor, filling width columns.
    void (*draw_proc)(int width, Dialog* dialog, MenuItem* item) = nullptr;
    const char* comment = nullptr;  // shown on the message line while current (UseComments)
};

enum : uint8_t {
    DLG_SCROLL = 0x01,
    DLG_WRAP = 0x02,
    DLG_INITIAL_SELECTS = 0x04,
    DLG_OUTSIDE_CANCELS = 0x08,
    DLG_CLICK_SELECTS = 0x10,
    DLG_RELEASE_SELECTS = 0x20,
    DLG_RIGHT_BUTTON = 0x40,
    DLG_UTF8 = 0x80,  // the item texts are UTF-8 (file names)
};

struct Dialog {
    Dialog* parent = nullptr;  // used only by mouse tracking
    const char* title = nullptr;
    int x = 0, y = 0;
    int width = 0, height = 0;  // including the border
    int item_x = 0, item_y = 0;  // grid offset from the box corner
    int columns = 1, rows = 1;   // visible grid, filled row by row
    int item_width = 0;          // a cell is item_width + 2 columns wide
    int count = 0;
    int first = 0;    // first visible item
    int current = 0;  // highlighted item
    MenuItem* items = nullptr;
    void (*draw_proc)(Dialog* dialog) = nullptr;
    // Offered keys that are neither accept, exit nor navigation keys; nonzero consumes.
    int (*key_proc)(Dialog* dialog, KeyCode key) = nullptr;
    KeyCode pending_key = -1;  // processed before reading; after a run, the key that closed it
    KeyCode next_key = -1;     // becomes pending_key once that is consumed
    uint8_t flags = 0;
    const char* text = nullptr;  // private text for draw_proc
};

// Marker keys the keyboard never produces, for accept and exit lists.
constexpr KeyCode MARKER_NONE = -1, MARKER_1 = 1, MARKER_2 = 2;
// The exit keys of every dialog, and an accept list with nothing but Enter.
extern const KeyCode CANCEL_KEYS[];
extern const KeyCode NO_KEYS[];

// Runs the dialog modally; the chosen item's result (>= 0) or -1 when cancelled.
// accept_keys and exit_keys are zero-terminated and hold at least one entry.
int run_dialog(Dialog* dialog, const KeyCode* accept_keys, const KeyCode* exit_keys,
               bool wait_for_pointer);
void draw_dialog(Dialog* dialog);
void draw_items(Dialog* dialog);

// False when no host is attached, so no key or click can ever arrive: a modal
// wait then ends as if cancelled instead of waiting forever.
bool input_can_arrive();

// Grid geometry, shared with the mouse code of the dialogs' users.
bool inside_box(const Dialog* dialog, int column, int row);
bool over_grid(const Dialog* dialog, int column, int row);
// Index of the item under a grid cell (may be >= count).
int item_at(const Dialog* dialog, int column, int row);
