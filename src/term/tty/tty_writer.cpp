#include "term/tty/tty_writer.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "term/cp437.h"
#include "util/utf8.h"

namespace {

// The colour of most blank cells of the grid.
Attr most_common_blank(const std::vector<std::vector<Cell>>& rows, int count, int width) {
    int seen[256] = {};
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < width && c < static_cast<int>(rows[r].size()); ++c)
            if (rows[r][c].ch == ' ') ++seen[rows[r][c].attr & 0xFF];
    return static_cast<Attr>(std::max_element(seen, seen + 256) - seen);
}

void append_number(std::string& out, int n) { out += std::to_string(n); }

// The standard VGA/xterm values of the 16 ANSI colours, in ANSI order.
const uint32_t ansi_rgb[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
                               0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

void colour(std::string& out, int index, bool background, bool truecolor) {
    if (truecolor) {
        uint32_t rgb = palette[index];
        out += background ? "48;2;" : "38;2;";
        append_number(out, rgb >> 16 & 0xFF);
        out += ';';
        append_number(out, rgb >> 8 & 0xFF);
        out += ';';
        append_number(out, rgb & 0xFF);
    } else {
        int ansi = nearest_ansi_colour(index);
        int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
        append_number(out, base + (ansi & 7));
    }
}

}  // namespace

int nearest_ansi_colour(int i) {
    uint32_t rgb = palette[i & 15];
    int best = 0;
    long best_distance = LONG_MAX;
    for (int a = 0; a < 16; ++a) {
        long dr = static_cast<long>(rgb >> 16 & 0xFF) - static_cast<long>(ansi_rgb[a] >> 16 & 0xFF);
        long dg = static_cast<long>(rgb >> 8 & 0xFF) - static_cast<long>(ansi_rgb[a] >> 8 & 0xFF);
        long db = static_cast<long>(rgb & 0xFF) - static_cast<long>(ansi_rgb[a] & 0xFF);
        long distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) best_distance = distance, best = a;
    }
    return best;
}

std::string title_sequence(const char* title) {
    std::string s = "\x1b]2;";
    const auto* text = reinterpret_cast<const unsigned char*>(title);
    int length = static_cast<int>(std::min(std::strlen(title), size_t{INT_MAX}));
    for (int i = 0; i < length;) {
        // UTF-8 as its characters; any other byte as its glyph of the code page.
        uint32_t cp;
        int n = utf8_decode(text, length, i, cp);
        if (cp >= UTF8_BAD_BYTE) cp = cp437_to_unicode(text[i]);
        i += n;
        if (cp < 32 || cp == 127) continue;
        utf8_append(s, shown_code_point(cp));
    }
    s += "\x1b\\";
    return s;
}

void TtyWriter::invalidate() {
    valid_ = false;
    notice_cols_ = -1;
    col_ = row_ = -1;
    attr_ = -1;
    caret_known_ = false;
    cursor_visible_ = -1;
}

void TtyWriter::move(int col, int row) {
    if (col == col_ && row == row_) return;
    if (row == row_ && col > col_ && col_ >= 0) {
        out += "\x1b[";
        if (col - col_ > 1) append_number(out, col - col_);
        out += 'C';
    } else if (row == row_ && row_ >= 0) {
        // The row is known, the column not: after a wide character.
        out += "\x1b[";
        append_number(out, col + 1);
        out += 'G';
    } else {
        out += "\x1b[";
        append_number(out, row + 1);
        out += ';';
        append_number(out, col + 1);
        out += 'H';
    }
    col_ = col;
    row_ = row;
}

void TtyWriter::set_attr(Attr attr) {
    if (attr == attr_) return;
    int fg = attr & 15, bg = attr >> 4;
    out += "\x1b[";
    if (attr_ < 0) {
        out += "0;";
        colour(out, fg, false, truecolor);
        out += ';';
        colour(out, bg, true, truecolor);
    } else {
        bool first = true;
        if ((attr_ & 15) != fg) colour(out, fg, false, truecolor), first = false;
        if ((attr_ >> 4) != bg) {
            if (!first) out += ';';
            colour(out, bg, true, truecolor);
        }
    }
    out += 'm';
    attr_ = attr;
}

void TtyWriter::glyph(uint32_t ch) {
    uint32_t cp = cell_code_point(ch);
    // Never a control character or half a surrogate, whatever a cell holds.
    if (cp < 32 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF)) cp = SHOWN_FOR_CONTROL;
    utf8_append(out, cp);
    if (col_ >= 0) ++col_;
}

void TtyWriter::wide_glyph(uint32_t ch) {
    glyph(ch);
    // Where the terminal counts this character's width otherwise, the next move corrects it.
    col_ = -1;
}

void TtyWriter::clear_screen() {
    out += "\x1b[0m\x1b[2J";
    attr_ = -1;
}

// Brings one row of the terminal to `row`. A run of blanks of one colour up to
// the end of the row is erased instead of written (the terminal fills erased
// cells with the current background).
void TtyWriter::paint_row(const std::vector<Cell>& row, int r, int width) {
    int end = std::min(width, static_cast<int>(row.size()));
    Cell* shown = &front_[static_cast<size_t>(r) * width];
    int blank_from = end;
    if (end == width)
        while (blank_from > 0 && row[blank_from - 1] == Cell{' ', row[end - 1].attr}) --blank_from;
    if (end - blank_from < MIN_ERASE) blank_from = end;
    auto wide_at = [&](int c) {
        return c + 1 < end && (row[c + 1].ch & CELL_WIDE_TAIL) && !(row[c].ch & CELL_WIDE_TAIL);
    };
    // Compared as a pair: in the terminal, writing over either half of a wide
    // character blanks the other.
    auto wide_changed = [&](int c) { return shown[c] != row[c] || shown[c + 1] != row[c + 1]; };
    for (int c = 0; c < end; ++c) {
        if (c == blank_from) {
            int first = c;
            while (first < end && shown[first] == row[first]) ++first;
            if (first == end) break;
            move(first, r);
            set_attr(row[first].attr);
            out += "\x1b[K";
            for (int i = first; i < end; ++i) shown[i] = row[i];
            break;
        }
        if (wide_at(c)) {
            if (wide_changed(c)) {
                move(c, r);
                set_attr(row[c].attr);
                wide_glyph(row[c].ch);
                shown[c] = row[c];
                shown[c + 1] = row[c + 1];
                // Within a run of wide characters written one after another the
                // column is trusted; it is found again where the run ends.
                if (wide_at(c + 2) && wide_changed(c + 2)) col_ = c + 2;
            }
            ++c;  // the second half is written with the first
            continue;
        }
        if (shown[c] == row[c]) continue;
        move(c, r);
        set_attr(row[c].attr);
        // A second half without its first (the grid never holds one) is a blank.
        uint32_t ch = row[c].ch & CELL_WIDE_TAIL ? ' ' : row[c].ch;
        glyph(ch);
        // Nor should it hold a character of another width in one cell: if it does, the
        // terminal may move on by 0 or 2, so the column is found again.
        if (ch >= 0x300 && utf8_cell_width(cell_code_point(ch)) != 1) col_ = -1;
        shown[c] = row[c];
        if (col_ >= width) col_ = row_ = -1;  // pending wrap: position unknown
    }
}

const std::string& TtyWriter::paint(const std::vector<std::vector<Cell>>& rows, int width, int height,
                                    int caret_col, int caret_row, CaretMode caret) {
    out.clear();
    int count = std::min(height, static_cast<int>(rows.size()));
    if (!valid_ || width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        front_.assign(static_cast<size_t>(width) * height, Cell{});
        // The screen is cleared in the colour most of the grid's blanks have, and
        // those cells are known blank: they need not be sent.
        Attr fill = most_common_blank(rows, count, width);
        attr_ = -1;
        set_attr(fill);
        out += "\x1b[2J";
        col_ = row_ = -1;
        for (Cell& cell : front_) cell = Cell{' ', fill};
        valid_ = true;
        notice_cols_ = -1;
    }
    // The caret's row first: a typed character goes where the cursor already is.
    // When that write ends on the caret, the terminal saves its cursor there
    // (with the colour) and restores it after the other rows: cheaper than
    // moving back and setting the colour again.
    bool caret_shown = caret != CaretMode::hidden && caret_col >= 0 && caret_col < width && caret_row >= 0 &&
                       caret_row < height;
    if (caret_shown && caret_row < count) paint_row(rows[caret_row], caret_row, width);
    bool on_caret = caret_shown && col_ == caret_col && row_ == caret_row;
    size_t before_rest = out.size();
    int saved_attr = attr_;
    if (on_caret) out += "\x1b" "7";
    for (int r = 0; r < count; ++r)
        if (!caret_shown || r != caret_row) paint_row(rows[r], r, width);
    if (on_caret) {
        if (out.size() == before_rest + 2) {
            out.resize(before_rest);  // nothing else was written
        } else {
            out += "\x1b" "8";
            col_ = caret_col;
            row_ = caret_row;
            attr_ = saved_attr;
        }
    }

    // A frame of a few cells goes out as it is; a larger one is one synchronised
    // update with the cursor hidden while it is drawn.
    bool large = out.size() > SMALL_FRAME;
    if (large) {
        out.insert(0, cursor_visible_ != 0 ? "\x1b[?2026h\x1b[?25l" : "\x1b[?2026h");
        cursor_visible_ = 0;
    }
    if (caret_shown) {
        move(caret_col, caret_row);
        if (!caret_known_ || caret != caret_) out += caret == CaretMode::big ? "\x1b[2 q" : "\x1b[4 q";
        if (cursor_visible_ != 1) out += "\x1b[?25h";
        cursor_visible_ = 1;
    } else if (cursor_visible_ != 0) {
        out += "\x1b[?25l";
        cursor_visible_ = 0;
    }
    caret_ = caret;
    caret_known_ = true;
    if (large) out += "\x1b[?2026l";
    return out;
}

const std::string& TtyWriter::paint_too_small(int cols) {
    static constexpr char notice[] = "terminal too small";
    out.clear();
    if (notice_cols_ == cols) return out;
    invalidate();
    notice_cols_ = cols;
    out += "\x1b[?2026h\x1b[?25l";
    clear_screen();
    out += "\x1b[H";
    out.append(notice, std::min<size_t>(cols > 0 ? cols : 0, sizeof notice - 1));
    out += "\x1b[?2026l";
    return out;
}
