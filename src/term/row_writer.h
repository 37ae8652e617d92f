// RowWriter: the cells of one grid row written left to right without a call per cell.
#pragma once
#include <algorithm>
#include <cstdint>

#include "term/screen.h"

// Writes cells from a column on, one after another, with the same result as
// term_goto then term_putc / term_put_wide for each: cells off the grid are
// left out. A cell overwritten in the middle of the run needs no look at its
// wide-character halves, since its neighbours are overwritten too; only the
// two ends are repaired, by finish(), which also moves the cursor after the
// last cell and notes the change. Nothing else may write the grid meanwhile.
class RowWriter {
public:
    RowWriter(int col, int row) : col_(col), start_(std::max(col, 0)) {
        term_goto(col, row);
        int r = screen.cursor_row;
        if (screen.exists && r >= 0 && r < static_cast<int>(screen.rows.size())) {
            cells_ = screen.rows[r].data();
            width_ = static_cast<int>(screen.rows[r].size());
        }
        if (start_ < width_) left_tail_ = (cells_[start_].ch & CELL_WIDE_TAIL) != 0;
    }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    int column() const { return col_; }
    // ch is never CELL_WIDE_TAIL: wide characters go through put_wide.
    void put(uint32_t ch, Attr attr) {
        if (static_cast<unsigned>(col_) < static_cast<unsigned>(width_)) cells_[col_] = Cell{ch, attr};
        ++col_;
    }
    // Both halves of a wide character; where only one fits, blanks.
    void put_wide(uint32_t ch, Attr attr) {
        if (col_ >= 0 && col_ + 1 < width_) {
            cells_[col_] = Cell{ch, attr};
            cells_[col_ + 1] = Cell{CELL_WIDE_TAIL, attr};
            col_ += 2;
        } else {
            put(' ', attr);
            put(' ', attr);
        }
    }
    void fill(uint32_t ch, int count, Attr attr) {
        if (count <= 0) return;
        int from = std::clamp(col_, 0, width_), to = std::clamp(col_ + count, 0, width_);
        std::fill(cells_ + from, cells_ + to, Cell{ch, attr});
        col_ += count;
    }
    // The wide characters cut at the ends of what was written lose their other
    // half, the cursor goes after the last cell and the attribute stays the last one given.
    void finish(Attr attr) {
        int end = std::min(col_, width_);
        if (end > start_) {
            if (left_tail_ && start_ > 0) cells_[start_ - 1].ch = ' ';
            if (end < width_ && (cells_[end].ch & CELL_WIDE_TAIL)) cells_[end].ch = ' ';
            term_note_change();
        }
        screen.cursor_col = col_;
        screen.attr = attr;
    }

private:
    Cell* cells_ = nullptr;
    int width_ = 0;
    int col_;
    int start_;
    bool left_tail_ = false;
};
