// A host that paints nothing and answers nothing: tests derive from it and
// override only what they look at (keys fed, boxes shown, the clipboard).
#pragma once
#include <string>

#include "term/host.h"

struct QuietHost : Host {
    void repaint() override {}
    void set_title(const char*) override {}
    void show_pointer(bool) override {}
    void move_pointer(int, int) override {}
    int cell_width() const override { return 8; }
    int cell_height() const override { return 16; }
    int shift_state() override { return 0; }
    bool clipboard_has_text() override { return false; }
    bool clipboard_put_text(const char*, size_t) override { return false; }
    bool clipboard_get_text(std::string&) override { return false; }
    void message_box(const char*) override {}
    // Test hosts feed their keys at the editor's waits.
    bool feeds_on_wait() override { return true; }
};
