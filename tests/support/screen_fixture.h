// A real grid with a host that paints nothing, buffers built from text lines,
// and the grid read back as text rows and attribute runs for comparisons.
//
//   open_screen(20, 6);
//   show({"int a;", "\tb"});
//   redraw_screen();
//   EXPECT_EQ(screen_text(), "int a;\n    b\n\n\n\n");
//
// screen_text() joins the rows with newlines and drops trailing blanks, so a
// failing EXPECT_EQ prints both screens line by line. print_screen() writes the
// current screen as a ready-to-paste expectation.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/buffer.h"
#include "term/host.h"
#include "quiet_host.h"
#include "term/screen.h"

struct ScreenHost : public QuietHost {
    std::string title;
    int shift = 0;
    int waits = 0;
    // Runs each time the editor is about to wait for input with an empty queue,
    // or polls for it again without having drawn anything.
    std::function<void(int wait)> on_wait;
    void set_title(const char* text) override { title = text; }
    int shift_state() override { return shift; }
    void editor_waiting() override {
        ++waits;
        if (on_wait) on_wait(waits);
    }
    void editor_idle() override { editor_waiting(); }
};

class ScreenTest : public ::testing::Test {
protected:
    ScreenHost test_host;
    Host* saved_host = nullptr;

    // Fresh configuration with ShowPos off (so the bottom row shows text) and
    // distinct colours, so that attribute runs tell the drawing rules apart.
    static constexpr Attr NORM = 0x07, SEL = 0x71, FOLD = 0x4E, UI = 0x1F;
    void SetUp() override;
    void TearDown() override;

    // Opens the grid at this size, every cell blank in attribute 0, and the display.
    void open_screen(int width, int height);
    // A buffer of these lines, current, with the cursor and the window at its first line.
    Buffer* show(const std::vector<std::string>& lines, uint32_t flags = 0);

    // Row r as UTF-8 (code page 437 glyphs), trailing blanks kept.
    static std::string row_text(int r);
    // Rows first ... first + count - 1 (all rows by default), trailing blanks
    // dropped, joined with newlines.
    static std::string screen_text(int first = 0, int count = -1);
    // Attribute runs of row r as "07x3 1Fx5" (attribute in hex, x, cell count).
    static std::string attr_runs(int r);
    static Attr attr_at(int col, int r);
    static uint32_t char_at(int col, int r);
    // Overwrites cells directly, bypassing the text cursor: marks what a redraw leaves alone.
    static void poke(int col, int r, const std::string& text, Attr attr = 0x07);
    // The screen as a C++ string literal, for pasting into an expectation.
    static void print_screen();
};
