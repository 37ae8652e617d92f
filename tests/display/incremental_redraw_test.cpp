// The redraw touches only dirty rows, skips leading blanks the screen already
// holds and clears a row's end only when the old content was wider. Cells
// poked straight into the grid show what a redraw left alone.
#include <cstring>

#include "../support/buffer_fixture.h"
#include "../support/screen_fixture.h"
#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"

namespace {

class IncrementalRedraw : public ScreenTest {
protected:
    Buffer* buffer = nullptr;
    void SetUp() override {
        ScreenTest::SetUp();
        open_screen(20, 8);
        buffer = show({"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"});
        redraw_screen();
    }
    static void set_text(Line* line, const std::string& text) {
        resize_line(line, static_cast<int>(text.size()));
        line->length = static_cast<uint16_t>(text.size());
        if (!text.empty()) std::memcpy(line->text, text.data(), text.size());
        line->end_state = line->comment_mark = -1;
    }
    // Changes line n and redraws its row only.
    void redraw_line(int n, const std::string& text) {
        set_text(line_at(buffer, n), text);
        mark_row(n - 1);
        redraw_screen();
    }
};

TEST_F(IncrementalRedraw, OnlyDirtyRowsAreDrawn) {
    for (int r = 0; r < 8; ++r) poke(0, r, "X");
    mark_row(2);
    redraw_screen();
    EXPECT_EQ(screen_text(), "Xlpha\nXeta\ngamma\nXelta\nXpsilon\nXeta\nXta\nXheta");
}

TEST_F(IncrementalRedraw, MarkAllRowsRedrawsTheWholeWindowAndTheBottomRow) {
    for (int r = 0; r < 8; ++r) poke(0, r, "X");
    mark_all_rows();
    redraw_screen();
    EXPECT_EQ(screen_text(), "alpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\ntheta");
}

TEST_F(IncrementalRedraw, LeadingBlanksAlreadyOnScreenAreSkipped) {
    redraw_line(2, "        indented");
    EXPECT_EQ(screen_text(1, 1), "        indented");
    poke(2, 1, "X");
    redraw_line(2, "        changed");
    EXPECT_EQ(screen_text(1, 1), "  X     changed");
    // Less indent still starts within the blanks that are known to be there.
    redraw_line(2, "    less");
    EXPECT_EQ(screen_text(1, 1), "  X less");
    // No indent: the text itself covers the poked cell.
    redraw_line(2, "left");
    EXPECT_EQ(screen_text(1, 1), "left");
}

TEST_F(IncrementalRedraw, IndentGrowingPastTheOldContentDrawsFromTheFirstByte) {
    redraw_line(2, "ab");
    redraw_line(2, "\t  ab");
    EXPECT_EQ(screen_text(1, 1), "      ab");
}

TEST_F(IncrementalRedraw, BinaryLinesDrawTheirLeadingTabs) {
    buffer->flags |= BUF_BINARY;
    redraw_line(2, " B");
    redraw_line(2, "\tB");
    EXPECT_EQ(char_at(0, 1), '\t');
    // The glyph goes again when a line with a blank there takes the row.
    redraw_line(2, " D");
    EXPECT_EQ(screen_text(1, 1), " D");
}

TEST_F(IncrementalRedraw, SelectedRowsAreDrawnFromTheFirstByte) {
    redraw_line(2, "    four");
    poke(1, 1, "X");
    buffer->anchor_line = buffer->cursor_line = line_at(buffer, 2);
    buffer->anchor_index = 0;
    buffer->cursor_index = 2;
    cursor_row = 1;
    mark_row(1);
    redraw_screen();
    EXPECT_EQ(screen_text(1, 1), "    four");
    EXPECT_EQ(attr_runs(1), "71x2 07x18");
}

TEST_F(IncrementalRedraw, TheRowEndIsClearedOnlyWhenTheOldContentWasWider) {
    poke(12, 1, "X");
    redraw_line(2, "longer text");  // "beta" was narrower: nothing cleared
    EXPECT_EQ(screen_text(1, 1), "longer text X");
    poke(16, 1, "Y");
    redraw_line(2, "short");  // wider before: cleared to the end of the row
    EXPECT_EQ(screen_text(1, 1), "short");
}

TEST_F(IncrementalRedraw, AChangedEndStateRedrawsTheRowsBelow) {
    for (int r = 0; r < 8; ++r) poke(0, r, "X");
    // As if the line had ended inside a block comment when last drawn.
    line_at(buffer, 2)->end_state = 1;
    mark_row(1);
    redraw_screen();
    EXPECT_EQ(line_at(buffer, 2)->end_state, 0);
    EXPECT_EQ(screen_text(), "Xlpha\nbeta\ngamma\ndelta\nepsilon\nzeta\neta\nXheta");
}

// An edit leaves the line's end state unknown; drawn again, it ends in the
// state it had: the rows below were drawn with that state and stay as they are.
TEST_F(IncrementalRedraw, AnEditThatKeepsTheEndStateRedrawsItsRowAlone) {
    for (int r = 0; r < 8; ++r) poke(0, r, "X");
    redraw_line(2, "betas");
    EXPECT_EQ(screen_text(), "Xlpha\nbetas\nXamma\nXelta\nXpsilon\nXeta\nXta\nXheta");
}

TEST_F(IncrementalRedraw, ScrollBarIsDrawnOnlyWhenItsMetricsChange) {
    ShowBar = -1;
    reset_all_rows();
    redraw_screen();
    poke(19, 3, "X");
    mark_row(0);
    redraw_screen();
    EXPECT_EQ(char_at(19, 3), 'X');
    scroll_bar_dirty = true;
    redraw_screen();
    EXPECT_EQ(char_at(19, 3), SHADE);  // eight lines on eight rows: the thumb covers rows 0-6
}

TEST_F(IncrementalRedraw, ARowWiderThanTheTextColumnsRedrawsTheScrollBar) {
    ShowBar = -1;
    reset_all_rows();
    redraw_screen();
    show_progress_message("Reading 0123456789abcdef");  // across the scroll-bar column
    EXPECT_EQ(char_at(19, 7), 'b');
    redraw_screen();
    EXPECT_EQ(char_at(19, 7), ' ');
    EXPECT_EQ(attr_at(19, 7), UI);
    EXPECT_EQ(screen_text(7, 1), "theta");
}

}  // namespace
