#include "term/tty/tty_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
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

// A cell of printable ASCII, written as itself.
bool plain_ascii(uint32_t ch) { return ch >= 0x20 && ch < 0x7F; }

void append_number(std::string& out, int n) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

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

namespace {

int nearest_ansi_colour_of(int i) {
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

}  // namespace

// Worked out once: a frame asks for a colour at every change.
int nearest_ansi_colour(int i) {
    static const auto nearest = [] {
        std::array<int, 16> table{};
        for (int c = 0; c < 16; ++c) table[c] = nearest_ansi_colour_of(c);
        return table;
    }();
    return nearest[i & 15];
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
    reversed_ = false;
    caret_known_ = false;
    cursor_visible_ = -1;
}

namespace {

void csi(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) append_number(out, n);
    out += final;
}

// The shortest way to bring the cursor from column `from` (-1 unknown) to
// column `to` on its row.
std::string column_move(int from, int to) {
    std::string s;
    if (from == to) return s;
    if (to == 0) return "\r";
    csi(s, to + 1, 'G');
    if (from < 0) return s;
    std::string relative;
    if (to > from) csi(relative, to - from, 'C');
    else if (from - to <= 4) relative.assign(static_cast<size_t>(from - to), '\b');
    else csi(relative, from - to, 'D');
    return relative.size() < s.size() ? relative : s;
}

// The shortest way to go `rows` rows down (up when negative) in the same column.
std::string row_move(int rows) {
    std::string s;
    if (rows > 0 && rows <= 3) s.assign(static_cast<size_t>(rows), '\n');  // never at the bottom: no scroll
    else if (rows > 0) csi(s, rows, 'B');
    else if (rows == -1) s = "\x1bM";  // never at the top: no scroll
    else if (rows < 0) csi(s, -rows, 'A');
    return s;
}

}  // namespace

// The cursor goes by the shortest sequence: relative moves, a carriage return
// or backspaces where they are shorter than the absolute position.
void TtyWriter::move(int col, int row) {
    if (col == col_ && row == row_) return;
    std::string best = "\x1b[";
    if (row > 0 || col > 0) append_number(best, row + 1);
    if (col > 0) {
        best += ';';
        append_number(best, col + 1);
    }
    best += 'H';
    if (row_ >= 0) {
        std::string relative = row_move(row - row_) + column_move(col_, col);
        if (relative.size() < best.size()) best = relative;
    }
    out += best;
    col_ = col;
    row_ = row;
}

namespace {

// One SGR parameter list: `toggle` (or none) then the colours that differ.
std::string sgr_params(const char* toggle, int fg, int bg, int had_fg, int had_bg, bool truecolor) {
    std::string s = toggle;
    if (had_fg != fg) {
        if (!s.empty()) s += ';';
        colour(s, fg, false, truecolor);
    }
    if (had_bg != bg) {
        if (!s.empty()) s += ';';
        colour(s, bg, true, truecolor);
    }
    return s;
}

}  // namespace

// The terminal's colours are changed by the fewest bytes: only the colour that
// differs, or reverse video where the new colours are the old ones exchanged
// (the text and the position line). The colour the screen was cleared in is
// never reached by reverse video, so that reverse is left on for the few other
// cells; nor is an erase's, whose cells take the background the terminal would pick.
void TtyWriter::set_attr(Attr attr, bool for_erase) {
    bool may_reverse = !for_erase && attr != plain_;
    if (attr == attr_ && (may_reverse || !reversed_)) return;
    int fg = attr & 15, bg = attr >> 4;
    std::string best = sgr_params("0", fg, bg, -1, -1, truecolor);
    bool reverse = false;
    if (attr_ >= 0) {
        // The colours as the terminal holds them, before reverse video exchanges them.
        int held_fg = reversed_ ? attr_ >> 4 : attr_ & 15, held_bg = reversed_ ? attr_ & 15 : attr_ >> 4;
        auto consider = [&](const char* toggle, bool reversed) {
            std::string candidate = reversed ? sgr_params(toggle, bg, fg, held_fg, held_bg, truecolor)
                                             : sgr_params(toggle, fg, bg, held_fg, held_bg, truecolor);
            if (candidate.size() < best.size()) best = candidate, reverse = reversed;
        };
        consider(reversed_ ? "27" : "", false);
        if (may_reverse) consider(reversed_ ? "" : "7", true);
    }
    out += "\x1b[";
    out += best;
    out += 'm';
    attr_ = attr;
    reversed_ = reverse;
}

void TtyWriter::glyph(uint32_t ch) {
    if (plain_ascii(ch)) {  // most cells
        out += static_cast<char>(ch);
        if (col_ >= 0) ++col_;
        return;
    }
    uint32_t cp = cell_code_point(ch);
    // Never a control character or half a surrogate, whatever a cell holds.
    if (cp < 32 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF)) cp = SHOWN_FOR_CONTROL;
    utf8_append(out, cp);
    if (ch & CELL_CLUSTER) {
        // The marks go with their character; a terminal that does not know one
        // may give it a cell, so the column is found again.
        append_cell_marks(out, ch);
        col_ = -1;
    } else if (col_ >= 0) {
        ++col_;
    }
}

void TtyWriter::wide_glyph(uint32_t ch) {
    glyph(ch);
    // Where the terminal counts this character's width otherwise, the next move corrects it.
    col_ = -1;
}

void TtyWriter::clear_screen() {
    out += "\x1b[0m\x1b[2J";
    attr_ = -1;
    reversed_ = false;
}

// Brings one row of the terminal to `row`. A run of blanks of one colour up to
// the end of the row is erased instead of written (the terminal fills erased
// cells with the current background).
void TtyWriter::paint_row(const std::vector<Cell>& row, int r, int width) {
    int end = std::min(width, static_cast<int>(row.size()));
    Cell* shown = &front_[static_cast<size_t>(r) * width];
    if (std::equal(row.begin(), row.begin() + end, shown)) return;  // most rows of most frames
    int blank_from = end;
    if (end == width)
        while (blank_from > 0 && row[blank_from - 1] == Cell{' ', row[end - 1].attr}) --blank_from;
    if (end - blank_from < MIN_ERASE) blank_from = end;
    int erase_from = blank_from;
    while (erase_from < end && shown[erase_from] == row[erase_from]) ++erase_from;
    // When the row's end is erased, cells of its colour are written in it
    // plainly, which the erase then needs no change for.
    int erase_attr = erase_from < end ? row[end - 1].attr : -1;
    auto colour_of = [&](int c) { set_attr(row[c].attr, row[c].attr == erase_attr); };
    auto wide_at = [&](int c) {
        return c + 1 < end && (row[c + 1].ch & CELL_WIDE_TAIL) && !(row[c].ch & CELL_WIDE_TAIL);
    };
    // The cursor reaches cell c of the row; a few cells passed over (as
    // unchanged) are written again where that is shorter than the move over them.
    auto reach = [&](int c) {
        if (row_ == r && col_ >= 0 && col_ < c && c - col_ <= 3) {
            bool plain = attr_ != plain_ || !reversed_;
            for (int i = col_; i < c && plain; ++i) plain = row[i].ch >= 0x20 && row[i].ch < 0x7F && row[i].attr == attr_;
            if (plain) {
                for (int i = col_; i < c; ++i) out += static_cast<char>(row[i].ch);
                col_ = c;
                return;
            }
        }
        move(c, r);
    };
    // Compared as a pair: in the terminal, writing over either half of a wide
    // character blanks the other.
    auto wide_changed = [&](int c) { return shown[c] != row[c] || shown[c + 1] != row[c + 1]; };
    for (int c = 0; c < end; ++c) {
        if (c == blank_from) {
            if (erase_from == end) break;
            reach(erase_from);
            set_attr(row[erase_from].attr, true);
            out += "\x1b[K";
            for (int i = erase_from; i < end; ++i) shown[i] = row[i];
            break;
        }
        if (wide_at(c)) {
            if (wide_changed(c)) {
                reach(c);
                colour_of(c);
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
        reach(c);
        colour_of(c);
        if (plain_ascii(row[c].ch)) {
            // A run of changed printable ASCII cells of one colour is one append.
            int run_end = c + 1;
            while (run_end < blank_from && row[run_end].attr == row[c].attr && plain_ascii(row[run_end].ch) &&
                   shown[run_end] != row[run_end] && !wide_at(run_end))
                ++run_end;
            for (int i = c; i < run_end; ++i) out += static_cast<char>(row[i].ch);
            std::copy(row.begin() + c, row.begin() + run_end, shown + c);
            col_ += run_end - c;
            if (col_ >= width) col_ = row_ = -1;  // pending wrap: position unknown
            c = run_end - 1;
            continue;
        }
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

namespace {

// Rows of equal hashes are compared cell by cell; four lanes, so that the
// multiplications of a row do not wait for one another.
uint64_t row_hash(const Cell* cells, int width) {
    constexpr uint64_t PRIME = 1099511628211ull;
    uint64_t lane[4] = {14695981039346656037ull, 1, 2, 3};
    auto value = [&](int c) { return static_cast<uint64_t>(cells[c].ch) << 8 | cells[c].attr; };
    int c = 0;
    for (; c + 4 <= width; c += 4)
        for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ value(c + k)) * PRIME;
    for (; c < width; ++c) lane[0] = (lane[0] ^ value(c)) * PRIME;
    return ((lane[0] * PRIME ^ lane[1]) * PRIME ^ lane[2]) * PRIME ^ lane[3];
}

}  // namespace

// Rows that moved up or down together since the last frame (the text scrolled
// by a few lines, or a page whose rows repeat those of the last one a few rows
// away) are moved by the terminal: the band of rows from the first to the last
// of them is scrolled within a scroll region, and paint_row then writes only
// what still differs. The rows scrolled in are blank in the colour the screen
// was cleared in.
bool TtyWriter::scroll_moved_rows(const std::vector<std::vector<Cell>>& rows, int count, int width) {
    // The hashes of the rows shown are kept from the frame that showed them.
    if (static_cast<int>(front_hashes_.size()) != count) front_hashes_.assign(count, 0);
    auto forget_hashes = [&] {
        std::fill(front_hashes_.begin(), front_hashes_.end(), 0);
        return false;
    };
    if (count < 3 || !out.empty()) return forget_hashes();  // a screen cleared just now has nothing to move
    for (int r = 0; r < count; ++r)
        if (static_cast<int>(rows[r].size()) != width) return forget_hashes();
    auto shown = [&](int r) { return &front_[static_cast<size_t>(r) * width]; };
    // The cells each row would have written in place.
    std::vector<int>& in_place = in_place_;
    in_place.assign(count, 0);
    int changed = 0;
    for (int r = 0; r < count; ++r) {
        const Cell* old = shown(r);
        int c = static_cast<int>(std::mismatch(rows[r].begin(), rows[r].end(), old).first - rows[r].begin());
        for (; c < width; ++c) in_place[r] += rows[r][c] != old[c];
        changed += in_place[r] > 0;
    }
    if (changed < 3) {  // a typed character changes its row and the status row
        for (int r = 0; r < count; ++r)
            if (in_place[r]) front_hashes_[r] = 0;
        return false;
    }
    std::vector<uint64_t>& wanted = wanted_;
    std::vector<uint64_t>& held = held_;
    wanted.resize(count);
    held.resize(count);
    for (int r = 0; r < count; ++r) {
        held[r] = front_hashes_[r] ? front_hashes_[r] : row_hash(shown(r), width);
        wanted[r] = in_place[r] ? row_hash(rows[r].data(), width) : held[r];
    }
    // The frame leaves every row as wanted.
    front_hashes_ = wanted;
    const Cell blank{' ', static_cast<Attr>(plain_)};
    if (static_cast<int>(blank_row_.size()) != width || blank_row_[0] != blank) {
        blank_row_.assign(static_cast<size_t>(width), blank);
        blank_hash_ = row_hash(blank_row_.data(), width);
    }
    const uint64_t blank_hash = blank_hash_;
    // The rows are told apart by their hashes alone: rows taken for equal that
    // are not would only be written after the scroll, as every row that differs.
    int best_gain = MIN_SCROLL_GAIN, best_shift = 0, best_top = 0, best_bottom = 0;
    for (int s = -MAX_SCROLL; s <= MAX_SCROLL; ++s) {
        if (s == 0) continue;
        int top = -1, bottom = -1, saved = 0;
        for (int r = std::max(0, -s); r < count && r + s < count; ++r) {
            if (in_place[r] == 0 || wanted[r] != held[r + s]) continue;
            saved += in_place[r];
            top = top < 0 ? std::min(r, r + s) : top;
            bottom = std::max(r, r + s);
        }
        if (top < 0) continue;
        // Rows of the band that are right where they are and would not be after the scroll.
        int lost = 2 * std::abs(s) + 16;  // the scroll's own bytes
        for (int r = top; r <= bottom; ++r) {
            // After scrolling by s (content up for s > 0), row r shows what row r + s showed.
            int from = r + s;
            uint64_t after = from < top || from > bottom ? blank_hash : held[from];
            if (in_place[r] == 0 && after != held[r]) lost += width;
        }
        if (saved - lost > best_gain) best_gain = saved - lost, best_shift = s, best_top = top, best_bottom = bottom;
    }
    if (best_shift == 0) return false;
    set_attr(static_cast<Attr>(plain_), true);  // the colour the rows scrolled in take
    out += "\x1b[";
    append_number(out, best_top + 1);
    out += ';';
    append_number(out, best_bottom + 1);
    out += 'r';
    out += "\x1b[";
    if (best_shift > 0) {
        append_number(out, best_bottom + 1);
        out += 'H';
        out.append(static_cast<size_t>(best_shift), '\n');
    } else {
        append_number(out, best_top + 1);
        out += 'H';
        for (int i = 0; i < -best_shift; ++i) out += "\x1bM";
    }
    out += "\x1b[r";  // the whole screen again (which puts the cursor at the top)
    col_ = row_ = -1;
    auto move_row = [&](int r) {
        int from = r + best_shift;
        if (from < best_top || from > best_bottom) std::fill(shown(r), shown(r) + width, blank);
        else std::copy(shown(from), shown(from) + width, shown(r));
    };
    if (best_shift > 0)
        for (int r = best_top; r <= best_bottom; ++r) move_row(r);
    else
        for (int r = best_bottom; r >= best_top; --r) move_row(r);
    return true;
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
        set_attr(fill, true);
        plain_ = fill;
        out += "\x1b[2J";
        col_ = row_ = -1;
        for (Cell& cell : front_) cell = Cell{' ', fill};
        valid_ = true;
        notice_cols_ = -1;
    }
    // A scroll shows its band half drawn until the rows that came in are
    // written: such a frame is synchronised whatever its size.
    const bool scrolled = scroll_moved_rows(rows, count, width);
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
    bool saved_reversed = reversed_;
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
            reversed_ = saved_reversed;
        }
    }

    // A frame of a few cells goes out as it is; a larger one is one synchronised
    // update with the cursor hidden while it is drawn.
    bool large = out.size() > SMALL_FRAME || scrolled;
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
