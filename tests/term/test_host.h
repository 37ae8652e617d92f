// A host for terminal-layer tests: counts what the editor asks, reports a set shift state.
#pragma once
#include <string>

#include "term/host.h"
#include "../support/quiet_host.h"

struct TestHost : public QuietHost {
    int repaints = 0, waits = 0, idles = 0, polls = 0;
    int shift = 0;
    bool pointer_shown = true;
    int pointer_x = 0, pointer_y = 0;
    void repaint() override { ++repaints; }
    void show_pointer(bool shown) override { pointer_shown = shown; }
    void move_pointer(int x, int y) override { pointer_x = x, pointer_y = y; }
    int shift_state() override { return shift; }
    void editor_waiting() override { ++waits; }
    void editor_idle() override { ++idles; }
    void mouse_polled() override { ++polls; }
};
