// A host that plays a script of keys and mouse steps, one step each time the
// editor waits for input, and a fixture with an 80 x 25 grid around it.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "term/host.h"
#include "../support/quiet_host.h"
#include "term/keys.h"

struct ScriptStep {
    bool mouse = false;
    int code = 0, modifiers = 0, shift = 0;  // a raw key event and the shift state while it is read
    int column = -1, row = -1, buttons = 0;  // a mouse state
    std::function<void()> action;            // run instead, to look at the screen mid-run
};

class ScriptHost : public QuietHost {
public:
    std::deque<ScriptStep> steps;
    int shift = 0;
    // Waits the editor made after the script was used up (it then gets ctrl+C).
    int dry_waits = 0;
    bool cancel_when_dry = true;
    unsigned long changes_seen = 0;
    int still_polls = 0;
    bool from_mouse_poll = false;
    // A mouse state is kept until the editor has polled it.
    bool mouse_unseen = false;

    int shift_state() override { return shift; }
    void editor_waiting() override { feed(); }
    void editor_idle() override { feed(); }
    // While a button is held the editor polls without settling: go on with the drag.
    void mouse_polled() override;
    void feed();
};

class UiTest : public ::testing::Test {
protected:
    ScriptHost script;
    void SetUp() override;
    void TearDown() override;

    // Script steps.
    void key(int code, int modifiers = 0, int shift = 0);
    void chars(const std::string& text, int shift = 0);
    void special(int vk, int modifiers = 0) { key(KEY_SPECIAL + vk, modifiers); }
    void mouse(int column, int row, int buttons);
    void peek(std::function<void()> action) {
        ScriptStep step;
        step.action = std::move(action);
        script.steps.push_back(step);
    }
    // The mouse state now, before the run starts (the press that opens a menu).
    static void mouse_now(int column, int row, int buttons);
    void click(int column, int row) {
        mouse(column, row, 1);
        mouse(column, row, 0);
    }

    // The grid as text: box lines as + - |, arrows as ^ v.
    static std::string row_text(int row, int column = 0, int width = -1);
    static int attr_at(int column, int row);
    // True when the editor read every step and asked for no more.
    bool script_used_exactly() const { return script.steps.empty() && script.dry_waits == 0; }
};
