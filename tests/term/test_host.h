// A host for terminal-layer tests: counts what the editor asks, reports a set shift state.
#pragma once
#include <string>

#include "term/host.h"

struct TestHost : Host {
    int repaints = 0, waits = 0, idles = 0, polls = 0;
    int shift = 0;
    bool pointer_shown = true;
    int pointer_x = 0, pointer_y = 0;
    void repaint() override { ++repaints; }
    void set_title(const char*) override {}
    void show_pointer(bool shown) override { pointer_shown = shown; }
    void move_pointer(int x, int y) override { pointer_x = x, pointer_y = y; }
    int cell_width() const override { return 8; }
    int cell_height() const override { return 16; }
    int shift_state() override { return shift; }
    void editor_waiting() override { ++waits; }
    void editor_idle() override { ++idles; }
    void mouse_polled() override { ++polls; }
    bool clipboard_has_text() override { return false; }
    bool clipboard_put_text(const char*, size_t) override { return false; }
    bool clipboard_get_text(std::string&) override { return false; }
    void message_box(const char*) override {}
};
