/*
 * Runs the editor's own wait loop against a queue of prepared steps. Tests queue keys, mouse
 * states and actions first; each wait or idle call then takes at most one step, turning it into a
 * pushed key, a new mouse state or a callback. While a button is held, mouse polls drive the queue
 * instead. Setup must install the script as host before the editor runs, and teardown removes it.
 */
#include "ui_fixture.h"

#include <cstdlib>

#include "config/config.h"
#include "loop/key_reader.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/menu_bar.h"
#include "ui/prompts.h"

void ScriptHost::mouse_polled() {
    bool seen_before = !mouse_unseen;
    mouse_unseen = false;
    // The poll that first sees a mouse state only marks it as seen; the two still polls are
    // counted from the next one, so a held state lasts at least three polls.
    if (!seen_before) return;
    // Like a hand on the mouse: the next step comes once the screen has stood
    // still for a few polls.
    if (live_mouse.buttons == 0 || steps.empty()) return;
    if (screen.changes != changes_seen) {
        changes_seen = screen.changes;
        still_polls = 0;
    } else if (++still_polls >= 2) {
        still_polls = 0;
        from_mouse_poll = true;
        feed();
        from_mouse_poll = false;
    }
}

void ScriptHost::feed() {
    // While a button is held only mouse polls move the script on (see mouse_polled).
    if (!steps.empty() && (mouse_unseen || (live_mouse.buttons != 0 && !from_mouse_poll))) return;
    // Checked after the hold test, which lets an empty queue through, so a script ending with a
    // button down still gets cancelled.
    if (steps.empty()) {
        // A run that never ends would hang the suite: cancel it, and give up for good later.
        if (!cancel_when_dry) return;
        if (++dry_waits > 1000) std::abort();
        shift = 0;
        live_mouse.buttons = 0;
        term_push_key(3, MOD_CTRL);
        return;
    }
    // Copied and popped before it runs, so an action sees the queue without itself and may add
    // steps.
    ScriptStep step = steps.front();
    steps.pop_front();
    if (step.action) {
        step.action();
    } else if (step.mouse) {
        // The extra pixel lands inside the cell: with cells 8 wide, column 3 gives x = 25, within
        // 24 to 31.
        live_mouse.x = step.column * cell_width() + 1;
        live_mouse.y = step.row * cell_height() + 1;
        live_mouse.buttons = step.buttons;
        mouse_unseen = true;
        changes_seen = screen.changes;
        still_polls = 0;
    } else {
        shift = step.shift;
        term_push_key(step.code, step.modifiers);
    }
}

void UiTest::SetUp() {
    reset_config();
    reset_screen();
    reset_input();
    reset_key_reader();
    reset_menus();
    reset_open_mode();
    prompt_cancelled = false;
    term_set_initial_size(80, 25);
    ASSERT_TRUE(term_open(25));
    host = &script;
}

void UiTest::TearDown() {
    // Cleared before closing, since the script dies with the fixture.
    host = nullptr;
    term_close();
    reset_screen();
    reset_input();
    reset_key_reader();
}

void UiTest::key(int code, int modifiers, int shift) {
    ScriptStep step;
    step.code = code;
    step.modifiers = modifiers;
    step.shift = shift | modifiers;
    script.steps.push_back(step);
}

void UiTest::chars(const std::string& text, int shift) {
    // Unsigned, so bytes above 127 stay positive codes; a two-byte UTF-8 character becomes two key
    // steps.
    for (unsigned char c : text) key(c, 0, shift);
}

void UiTest::mouse_now(int column, int row, int buttons) {
    live_mouse.x = column * 8 + 1;
    live_mouse.y = row * 16 + 1;
    live_mouse.buttons = buttons;
}

void UiTest::mouse(int column, int row, int buttons) {
    ScriptStep step;
    step.mouse = true;
    step.column = column;
    step.row = row;
    step.buttons = buttons;
    script.steps.push_back(step);
}

std::string UiTest::row_text(int row, int column, int width) {
    if (width < 0) width = screen.width - column;
    std::string text;
    for (int c = column; c < column + width && c < screen.width; ++c) {
        uint16_t ch = screen.rows[row][c].ch;
        switch (ch) {
            case BOX_H: text += '-'; break;
            case BOX_V: text += '|'; break;
            case BOX_TL: case BOX_TR: case BOX_BL: case BOX_BR: text += '+'; break;
            case ARROW_UP: text += '^'; break;
            case ARROW_DOWN: text += 'v'; break;
            default: text += ch < 256 ? static_cast<char>(ch) : '?';
        }
    }
    return text;
}

int UiTest::attr_at(int column, int row) { return screen.rows[row][column].attr; }
