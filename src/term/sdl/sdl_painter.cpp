/*
 * Draws the editor's cell grid into an in-memory 32-bit surface and reports which rectangles
 * changed. resize must have made the frame before anything is painted. paint compares the screen
 * with its copy of what it last drew and redraws the cells that differ or that the caret left or
 * entered. A cell gets its background, then a computed box or block shape or a glyph mask from the
 * fonts, then the caret.
 */
#include "term/sdl/sdl_painter.h"

#include <algorithm>
#include <cstring>

#include "term/cp437.h"

namespace {

// Line weights of the box-drawing characters towards left, right, up, down:
// 1 single, 2 double.
struct BoxChar {
    uint16_t cp;
    // Four digits in the order of enum Arm and the closing zero. 0x2552 is "0201": double to the
    // right, single downwards.
    char arms[5];
};

constexpr BoxChar box_chars[] = {
    {0x2500, "1100"}, {0x2502, "0011"}, {0x250C, "0101"}, {0x2510, "1001"}, {0x2514, "0110"},
    {0x2518, "1010"}, {0x251C, "0111"}, {0x2524, "1011"}, {0x252C, "1101"}, {0x2534, "1110"},
    {0x253C, "1111"}, {0x2550, "2200"}, {0x2551, "0022"}, {0x2552, "0201"}, {0x2553, "0102"},
    {0x2554, "0202"}, {0x2555, "2001"}, {0x2556, "1002"}, {0x2557, "2002"}, {0x2558, "0210"},
    {0x2559, "0120"}, {0x255A, "0220"}, {0x255B, "2010"}, {0x255C, "1020"}, {0x255D, "2020"},
    {0x255E, "0211"}, {0x255F, "0122"}, {0x2560, "0222"}, {0x2561, "2011"}, {0x2562, "1022"},
    {0x2563, "2022"}, {0x2564, "2201"}, {0x2565, "1102"}, {0x2566, "2202"}, {0x2567, "2210"},
    {0x2568, "1120"}, {0x2569, "2220"}, {0x256A, "2211"}, {0x256B, "1122"}, {0x256C, "2222"},
};

const BoxChar* find_box(uint32_t cp) {
    if (cp < 0x2500 || cp > 0x256C) return nullptr;
    for (const BoxChar& b : box_chars)
        if (b.cp == cp) return &b;
    return nullptr;
}

// The values index BoxChar::arms and draw_box's weight, so the order must stay that of the digits.
enum Arm { L, R, U, D };
constexpr Arm opposite(Arm a) { return a == L ? R : a == R ? L : a == U ? D : U; }

uint32_t blend(uint32_t bg, uint32_t fg, unsigned a) {
    if (a == 0) return bg;
    if (a >= 255) return fg;
    uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned b = bg >> shift & 0xFF, f = fg >> shift & 0xFF;
        // Adding 127 rounds the division: from 0 to 255 with a = 128 gives 32767 / 255 = 128.
        out |= ((b * (255 - a) + f * a + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

void Painter::release() {
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = nullptr;
}

bool Painter::resize(int w, int h) {
    if (frame_ && frame_->w == w && frame_->h == h) return true;
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 1), std::max(h, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    // A new surface holds nothing painted, so the next paint must draw it all. If creation failed,
    // frame_ is null and paint does nothing.
    valid_ = false;
    return frame_ != nullptr;
}

void Painter::fill(int x, int y, int w, int h, uint32_t colour) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Clipped at the right and bottom; a rectangle wholly past them leaves w or h at 0 or less,
    // which paints nothing.
    w = std::min(w, frame_->w - x);
    h = std::min(h, frame_->h - y);
    for (int r = 0; r < h; ++r) {
        auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame_->pixels) + (y + r) * frame_->pitch) + x;
        std::fill(p, p + std::max(w, 0), colour);
    }
}

// Arms run from the cell's edge to a meeting point near the centre; a double
// arm's two strokes meet the strokes of the arms beside them, as drawn by hand.
bool Painter::draw_box(int x0, int y0, uint32_t cp, uint32_t fg) {
    const BoxChar* box = find_box(cp);
    if (!box) return false;
    int cw = fonts_.cell_width(), ch = fonts_.cell_height();
    int t = std::max(1, cw / 8);
    // A double line's strokes lie g either side of the centre, and g > t keeps a gap between them.
    // A cell 10 wide has t = 1 and g = 2.
    int g = std::max(t + 1, cw / 5);
    int weight[4];
    for (int i = 0; i < 4; ++i) weight[i] = box->arms[i] - '0';
    int cx = cw / 2 - t / 2, cy = ch / 2 - t / 2;
    for (int a = L; a <= D; ++a) {
        if (!weight[a]) continue;
        bool horizontal = a == L || a == R;
        Arm p1 = horizontal ? U : L, p2 = horizontal ? D : R;
        bool opposite_present = weight[opposite(Arm(a))] != 0;
        int along = horizontal ? cx : cy, across = horizontal ? cy : cx;
        int length = horizontal ? cw : ch;
        auto stroke = [&](int k, int q) {
            // k: how far the meeting point lies into the arm; q: the stroke's position across.
            bool forward = a == R || a == D;
            // A positive k stops the arm short of the centre, a negative one carries it past. With
            // k = 0 both directions cover the t pixels at the centre, so corners close: for cw =
            // 10, left covers 0 to 5 and right 5 to 9.
            int from = forward ? along + k : 0;
            int to = forward ? length : along - k + t;
            if (horizontal)
                fill(x0 + from, y0 + q, to - from, t, fg);
            else
                fill(x0 + q, y0 + from, t, to - from, fg);
        };
        if (weight[a] == 1) {
            int k = 0;
            // A single arm that ends at a double line stops at its near stroke when that line runs
            // through (0x255F), and reaches its far stroke when the two form a corner (0x2553).
            if (!opposite_present && (weight[p1] == 2 || weight[p2] == 2)) k = weight[p1] && weight[p2] ? g : -g;
            stroke(k, across);
        } else {
            for (Arm side : {p1, p2}) {
                Arm other = side == p1 ? p2 : p1;
                // An inner stroke stops g early at the double arm on its side; an outer one runs g
                // past the centre to close the corner. In 0x2554 the right arm's upper stroke
                // starts at cx - g, its lower one at cx + g.
                int k = weight[side] ? (weight[side] == 2 ? g : 0) : opposite_present ? 0 : weight[other] == 2 ? -g : 0;
                stroke(k, across + (side == p1 ? -g : g));
            }
        }
    }
    return true;
}

bool Painter::draw_block(int x0, int y0, uint32_t cp, uint32_t fg) {
    int cw = fonts_.cell_width(), ch = fonts_.cell_height();
    switch (cp) {
        case 0x2580: fill(x0, y0, cw, ch / 2, fg); return true;
        // The lower half takes the odd line: 15 lines split into 7 and 8.
        case 0x2584: fill(x0, y0 + ch / 2, cw, ch - ch / 2, fg); return true;
        case 0x2588: fill(x0, y0, cw, ch, fg); return true;
        case 0x258C: fill(x0, y0, cw / 2, ch, fg); return true;
        case 0x2590: fill(x0 + cw / 2, y0, cw - cw / 2, ch, fg); return true;
        case 0x2591:
        case 0x2592:
        case 0x2593: break;
        default: return false;
    }
    // Shades as dither patterns in screen coordinates, so they run on across cells.
    for (int y = y0; y < y0 + ch && y < frame_->h; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame_->pixels) + y * frame_->pitch);
        for (int x = x0; x < x0 + cw && x < frame_->w; ++x) {
            bool even = x % 2 == 0 && y % 2 == 0;
            bool on = cp == 0x2591 ? even : cp == 0x2592 ? (x + y) % 2 == 0 : !even;
            if (on) p[x] = fg;
        }
    }
    return true;
}

void Painter::draw_cell(int col, int row, Cell cell, bool wide, CaretMode caret) {
    int cw = fonts_.cell_width(), ch = fonts_.cell_height();
    int x0 = col * cw, y0 = row * ch, width = wide ? 2 * cw : cw;
    uint32_t fg = 0xFF000000 | palette[cell.attr & 15], bg = 0xFF000000 | palette[cell.attr >> 4 & 15];
    uint32_t cp = cell_code_point(cell.ch);  // 0 for a tail without its character: a blank
    fill(x0, y0, width, ch, bg);
    bool cluster = cell.ch & CELL_CLUSTER;  // a character with combining marks
    if (wide || cluster || (!draw_box(x0, y0, cp, fg) && !draw_block(x0, y0, cp, fg))) {
        const std::vector<uint8_t>& mask = cluster ? fonts_.cluster_glyph(cell.ch, cp, wide) : fonts_.glyph(cp, wide);
        // Cells at the right and bottom edge may be cut by the frame; the mask keeps its full
        // width, so its rows step by width, not w.
        int h = std::min(ch, frame_->h - y0), w = std::min(width, frame_->w - x0);
        for (int y = 0; y < h; ++y) {
            auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame_->pixels) + (y0 + y) * frame_->pitch) + x0;
            const uint8_t* m = mask.data() + static_cast<size_t>(y) * width;
            for (int x = 0; x < w; ++x)
                if (m[x]) p[x] = blend(bg, fg, m[x]);
        }
    }
    if (caret == CaretMode::hidden) return;
    int top = caret == CaretMode::big ? 0 : std::max(ch - 4, 0);
    for (int y = y0 + top; y < y0 + ch && y < frame_->h; ++y) {
        auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame_->pixels) + y * frame_->pitch);
        // Inverting needs freshly drawn pixels: done twice it would erase the caret, so the cell
        // is redrawn first.
        for (int x = x0; x < x0 + width && x < frame_->w; ++x) p[x] ^= 0x00FFFFFF;
    }
}

void Painter::paint(std::vector<SDL_Rect>& changed) {
    if (!frame_) return;
    int cw = fonts_.cell_width(), ch = fonts_.cell_height();
    // Rows are indexed up to screen.height below, so too few of them count as no screen.
    bool exists = screen.exists && static_cast<int>(screen.rows.size()) >= screen.height;
    if (!exists) {
        if (valid_ && !grid_shown_) return;
        SDL_FillRect(frame_, nullptr, 0xFF000000);
        changed.push_back(SDL_Rect{0, 0, frame_->w, frame_->h});
        valid_ = true;
        grid_shown_ = false;
        return;
    }
    if (!valid_ || !grid_shown_ || grid_w_ != screen.width || grid_h_ != screen.height) {
        SDL_FillRect(frame_, nullptr, 0xFF000000);
        changed.push_back(SDL_Rect{0, 0, frame_->w, frame_->h});
        grid_w_ = screen.width;
        grid_h_ = screen.height;
        // Forgets what was drawn: a cell unlike this filler is found changed below.
        shown_.assign(static_cast<size_t>(grid_w_) * grid_h_, Cell{0, 0xFF});
        caret_col_ = caret_row_ = -1;
        caret_ = CaretMode::hidden;
        grid_shown_ = true;
        valid_ = true;
    }
    // Rounded up so a partly visible cell is drawn: 805 pixels at 10 a cell make 81 columns.
    int cols = std::min(grid_w_, (frame_->w + cw - 1) / cw), rows = std::min(grid_h_, (frame_->h + ch - 1) / ch);
    CaretMode caret = screen.caret;
    int caret_col = screen.caret_col, caret_row = screen.caret_row;
    for (int r = 0; r < rows; ++r) {
        const std::vector<Cell>& cells = screen.rows[r];
        int n = std::min(cols, static_cast<int>(cells.size()));
        int first = -1, last = -1;
        for (int c = 0; c < n; ++c) {
            Cell* shown = &shown_[static_cast<size_t>(r) * grid_w_ + c];
            // A wide character and its tail are drawn together, from the character.
            bool wide = c + 1 < n && (cells[c + 1].ch & CELL_WIDE_TAIL) && !(cells[c].ch & CELL_WIDE_TAIL);
            bool tail_changed = wide && shown[1] != cells[c + 1];
            bool caret_changed = false;
            bool caret_here = false;
            for (int k = 0; k <= (wide ? 1 : 0); ++k) {
                bool here = caret != CaretMode::hidden && c + k == caret_col && r == caret_row;
                bool was = caret_ != CaretMode::hidden && c + k == caret_col_ && r == caret_row_;
                caret_here = caret_here || here;
                // Both the caret's old cell and its new one need a redraw, also when only its
                // shape changes.
                caret_changed = caret_changed || ((here || was) && (caret != caret_ || caret_col != caret_col_ ||
                                                                    caret_row != caret_row_));
            }
            if (*shown == cells[c] && !tail_changed && !caret_changed) {
                if (wide) ++c;
                continue;
            }
            shown[0] = cells[c];
            if (wide) shown[1] = cells[c + 1];
            draw_cell(c, r, cells[c], wide, caret_here ? caret : CaretMode::hidden);
            if (first < 0) first = c;
            last = wide ? c + 1 : c;
            if (wide) ++c;
        }
        // One rectangle a row, from the first to the last changed cell, including unchanged ones
        // between.
        if (first >= 0) changed.push_back(SDL_Rect{first * cw, r * ch, (last - first + 1) * cw, ch});
    }
    // Stored after the loop, since the cells are compared with the caret as last drawn.
    caret_ = caret;
    caret_col_ = caret_col;
    caret_row_ = caret_row;
}
