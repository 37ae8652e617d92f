// Terminal output: paints the grid into a terminal by difference.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "term/screen.h"

struct TtyWriter {
    bool truecolor = false;
    std::string out;  // bytes of the frame being built

    // Forget what the terminal shows (start, resize, after a tool ran).
    void invalidate();
    // Builds one frame that brings the terminal from what it shows to `cells`
    // (width x height, row by row) with the caret; returns the bytes to write.
    const std::string& paint(const std::vector<std::vector<Cell>>& rows, int width, int height,
                             int caret_col, int caret_row, CaretMode caret);
    // A terminal smaller than the smallest grid (MIN_GRID cells either way) gets
    // one line saying so, cut to its `cols`, instead of rows that fall on one
    // another; the next paint draws every cell again. Empty when already shown.
    const std::string& paint_too_small(int cols);
    static constexpr int MIN_GRID = 8;

    // Primitives, exposed for tests: each appends to `out`.
    void move(int col, int row);
    // for_erase: the colour an erase fills with (never in reverse video).
    void set_attr(Attr attr, bool for_erase = false);
    void glyph(uint32_t ch);
    // A character that covers two cells; the column is found again before the next write.
    void wide_glyph(uint32_t ch);
    void clear_screen();

    // A frame up to this many bytes of cells is sent without synchronised
    // output and without hiding the cursor (a typed character, a caret move).
    static constexpr size_t SMALL_FRAME = 256;
    // Blanks at the end of a row are erased rather than written from this many on.
    static constexpr int MIN_ERASE = 4;

    // Rows are moved by scrolling a band of the terminal's rows only when that
    // saves writing at least this many cells.
    static constexpr int MIN_SCROLL_GAIN = 64;
    // ... and by at most this many rows up or down.
    static constexpr int MAX_SCROLL = 8;

private:
    void paint_row(const std::vector<Cell>& row, int r, int width);
    // True when it scrolled.
    bool scroll_moved_rows(const std::vector<std::vector<Cell>>& rows, int count, int width);

    std::vector<Cell> front_;
    std::vector<uint64_t> front_hashes_;  // of front_'s rows, 0 where not known
    // scroll_moved_rows's own, kept so that a frame allocates nothing.
    std::vector<int> in_place_;
    std::vector<uint64_t> wanted_, held_;
    std::vector<Cell> blank_row_;
    uint64_t blank_hash_ = 0;
    int width_ = 0, height_ = 0;
    bool valid_ = false;
    int col_ = -1, row_ = -1;  // terminal cursor; -1 unknown
    int attr_ = -1;            // the colours the terminal writes with; -1 unknown
    bool reversed_ = false;    // ... by reverse video of the colours exchanged
    int plain_ = -1;           // the colour the screen was cleared in
    CaretMode caret_ = CaretMode::hidden;
    bool caret_known_ = false;
    int cursor_visible_ = -1;  // the terminal's cursor: 1 shown, 0 hidden, -1 unknown
    int notice_cols_ = -1;  // width the too-small notice was shown at; -1 not shown
};

// Index of the ANSI colour (0-15) nearest to palette entry i.
int nearest_ansi_colour(int i);
// OSC 2 for a title: UTF-8 stays, other bytes become their code page 437 glyphs, controls
// are removed (and those of shown_code_point shown as it says).
std::string title_sequence(const char* title);
