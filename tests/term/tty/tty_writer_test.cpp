#include "term/tty/tty_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "term/tty/tty_clipboard.h"

namespace {

using Rows = std::vector<std::vector<Cell>>;

Rows blank_rows(int w, int h, Attr attr = 0x07) { return Rows(h, std::vector<Cell>(w, Cell{' ', attr})); }

const std::string SYNC_START = "\x1b[?2026h", SYNC_END = "\x1b[?2026l", HIDE = "\x1b[?25l";

bool starts_with(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// Strips a large frame's head and tail (synchronised output, the cursor hidden)
// to compare what lies between; a small frame has none.
std::string body(const std::string& frame) {
    if (!starts_with(frame, SYNC_START)) return frame;
    size_t head = SYNC_START.size() + (starts_with(frame.substr(SYNC_START.size()), HIDE) ? HIDE.size() : 0);
    EXPECT_EQ(frame.compare(frame.size() - SYNC_END.size(), SYNC_END.size(), SYNC_END), 0);
    return frame.substr(head, frame.size() - head - SYNC_END.size());
}

bool has_control_bytes_outside_sequences(const std::string& s) {
    // Every ESC in the writer's output starts a sequence the writer made; any
    // other C0 byte, DEL or C1 byte would be raw text reaching the terminal.
    for (unsigned char c : s)
        if ((c < 32 && c != 0x1b) || c == 127) return true;
    return false;
}


// A terminal as the writer's output drives it (16 colours, no autowrap, narrow
// characters): what it shows is compared with the grid. A sequence it does not
// know, a line feed on the last row or a reverse index on the first outside a
// scroll region, or an erase or a scroll in reverse video (whose fill colour
// terminals disagree on) fails the comparison.
struct TerminalModel {
    int width, height;
    std::vector<std::string> glyphs;
    std::vector<std::pair<int, int>> colours;  // as shown: foreground, background
    int top = 0, bottom;  // the scroll region
    bool region = false;  // one was set (the writer scrolls only within one)
    int scrolls = 0;      // rows scrolled within it
    int col = 0, row = 0, fg = -1, bg = -1;
    bool reversed = false;
    struct Saved {
        int col, row, fg, bg;
        bool reversed;
    } saved{0, 0, -1, -1, false};
    std::string fault;

    TerminalModel(int w, int h) : width(w), height(h), glyphs(w * h, " "), colours(w * h, {-1, -1}), bottom(h - 1) {}

    std::pair<int, int> shown() const { return reversed ? std::pair{bg, fg} : std::pair{fg, bg}; }
    void erase(int from, int to) {
        if (reversed) fault = "erase in reverse video";
        for (int i = from; i < to; ++i) glyphs[i] = " ", colours[i] = {fg, bg};
    }
    // The region's rows move one up (down when `up` is false); the row that comes in is erased.
    void scroll(bool up) {
        if (reversed) fault = "scroll in reverse video";
        ++scrolls;
        for (int i = 0; i < bottom - top; ++i) {
            int to = up ? top + i : bottom - i, from = up ? to + 1 : to - 1;
            std::copy_n(glyphs.begin() + from * width, width, glyphs.begin() + to * width);
            std::copy_n(colours.begin() + from * width, width, colours.begin() + to * width);
        }
        int in = up ? bottom : top;
        erase(in * width, (in + 1) * width);
    }
    void sgr(const std::vector<int>& params) {
        for (int p : params) {
            if (p == 0) fg = bg = -1, reversed = false;
            else if (p == 7) reversed = true;
            else if (p == 27) reversed = false;
            else if (p >= 30 && p <= 37) fg = p - 30;
            else if (p >= 90 && p <= 97) fg = p - 90 + 8;
            else if (p >= 40 && p <= 47) bg = p - 40;
            else if (p >= 100 && p <= 107) bg = p - 100 + 8;
            else fault = "SGR " + std::to_string(p);
        }
    }
    void csi(const std::string& s, size_t& i) {
        bool is_private = i < s.size() && s[i] == '?';
        if (is_private) ++i;
        std::vector<int> params{0};
        bool any = false;
        for (; i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ';'); ++i) {
            if (s[i] == ';') params.push_back(0);
            else params.back() = params.back() * 10 + (s[i] - '0'), any = true;
        }
        if (i < s.size() && s[i] == ' ') ++i;  // the cursor shape
        char final = i < s.size() ? s[i++] : '?';
        if (is_private || final == 'q') return;
        int n = std::max(params[0], 1);
        switch (final) {
            case 'H': row = n - 1, col = std::max(params.size() > 1 ? params[1] : 0, 1) - 1; break;
            case 'A': row -= n; break;
            case 'B': row += n; break;
            case 'C': col += n; break;
            case 'D': col -= n; break;
            case 'G': col = n - 1; break;
            case 'K': erase(row * width + col, (row + 1) * width); break;
            case 'J':
                if (params[0] != 2) fault = "ED";
                erase(0, width * height);
                break;
            case 'm': sgr(any ? params : std::vector<int>{0}); break;
            case 'r':
                top = std::max(params[0], 1) - 1;
                bottom = (params.size() > 1 && params[1] > 0 ? params[1] : height) - 1;
                if (top >= bottom || bottom >= height) fault = "scroll region";
                region = any;
                row = col = 0;
                break;
            default: fault = std::string("CSI ") + final;
        }
        if (row < 0 || row >= height || col < 0 || col >= width) fault = "cursor off the screen";
        row = std::clamp(row, 0, height - 1);
        col = std::clamp(col, 0, width - 1);
    }
    void feed(const std::string& s) {
        for (size_t i = 0; i < s.size() && fault.empty();) {
            auto c = static_cast<unsigned char>(s[i]);
            if (c == 0x1b) {
                char next = i + 1 < s.size() ? s[i + 1] : 0;
                i += 2;
                if (next == '[') csi(s, i);
                else if (next == '7') saved = {col, row, fg, bg, reversed};
                else if (next == '8') col = saved.col, row = saved.row, fg = saved.fg, bg = saved.bg, reversed = saved.reversed;
                else if (next == 'M' && row == top && region) scroll(false);
                else if (next == 'M' && row > 0) --row;
                else fault = std::string("ESC ") + next;
            } else if (c == '\r') {
                col = 0, ++i;
            } else if (c == '\n' && row == bottom && region) {
                scroll(true), ++i;
            } else if (c == '\n' && row < height - 1) {
                ++row, ++i;
            } else if (c == '\b') {
                col = std::max(col - 1, 0), ++i;
            } else if (c < 32 || c == 127) {
                fault = "control " + std::to_string(c);
            } else {
                size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
                glyphs[row * width + col] = s.substr(i, n);
                colours[row * width + col] = shown();
                col = std::min(col + 1, width - 1);
                i += n;
            }
        }
    }
    // Empty when the terminal shows `rows` with the cursor on the caret.
    std::string differs(const Rows& rows, int caret_col, int caret_row) const {
        if (!fault.empty()) return fault;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                TtyWriter glyph;
                glyph.glyph(rows[r][c].ch);
                Attr a = rows[r][c].attr;
                std::pair<int, int> want{nearest_ansi_colour(a & 15), nearest_ansi_colour(a >> 4)};
                if (glyphs[r * width + c] != glyph.out || colours[r * width + c] != want)
                    return "cell " + std::to_string(c) + "," + std::to_string(r);
            }
        if (caret_col >= 0 && (col != caret_col || row != caret_row)) return "cursor";
        return "";
    }
};

}  // namespace

TEST(TtyWriter, PrimitivesProduceExactBytes) {
    TtyWriter w;
    w.move(0, 0);
    EXPECT_EQ(w.out, "\x1b[H");
    w.out.clear();
    w.move(5, 0);  // same row: the column (as short as moving forward)
    EXPECT_EQ(w.out, "\x1b[6G");
    w.out.clear();
    w.move(6, 0);
    EXPECT_EQ(w.out, "\x1b[C");
    w.out.clear();
    w.move(6, 0);  // already there
    EXPECT_EQ(w.out, "");
    w.move(2, 3);
    EXPECT_EQ(w.out, "\x1b[4;3H");
    w.out.clear();

    w.set_attr(0x1E);  // yellow on blue, 16 colours
    EXPECT_EQ(w.out, "\x1b[0;93;44m");
    w.out.clear();
    w.set_attr(0x1F);  // only the foreground changes
    EXPECT_EQ(w.out, "\x1b[97m");
    w.out.clear();
    w.set_attr(0x1F);
    EXPECT_EQ(w.out, "");

    TtyWriter t;
    t.truecolor = true;
    t.set_attr(0x30);  // index 3 is a medium blue, 22 55 AA
    EXPECT_EQ(t.out, "\x1b[0;38;2;0;0;0;48;2;34;85;170m");

    w.glyph('A');
    w.glyph(0x01);   // smiley, not ctrl+A
    w.glyph(0xDA);   // box corner
    w.glyph(0x2592); // shade
    w.glyph(0x1B);   // ESC byte of a file: its glyph, never the control
    EXPECT_EQ(w.out, "A\xe2\x98\xba\xe2\x94\x8c\xe2\x96\x92\xe2\x86\x90");
    w.out.clear();
    w.clear_screen();
    EXPECT_EQ(w.out, "\x1b[0m\x1b[2J");
}

TEST(TtyWriter, NearestAnsiColoursFollowThePaletteNotTheIndex) {
    EXPECT_EQ(nearest_ansi_colour(0), 0);
    EXPECT_EQ(nearest_ansi_colour(1), 4);   // blue is ANSI 4
    EXPECT_EQ(nearest_ansi_colour(4), 1);   // red is ANSI 1
    EXPECT_EQ(nearest_ansi_colour(6), 3);   // dark yellow
    EXPECT_EQ(nearest_ansi_colour(15), 15);
}

TEST(TtyWriter, PaintsOnlyWhatChanged) {
    TtyWriter w;
    Rows rows = blank_rows(4, 2);
    std::string first = w.paint(rows, 4, 2, 0, 0, CaretMode::hidden);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(body(w.paint(rows, 4, 2, 0, 0, CaretMode::hidden)), "");  // nothing changed

    rows[1][2] = Cell{'x', 0x07};
    EXPECT_EQ(body(w.paint(rows, 4, 2, 0, 0, CaretMode::hidden)), "\x1b[2;3Hx");
    rows[1][3] = Cell{'y', 0x70};
    EXPECT_EQ(body(w.paint(rows, 4, 2, 3, 1, CaretMode::small)), "\x1b[7my\x1b[2;4H\x1b[4 q\x1b[?25h");

    w.invalidate();  // after a resize or a tool: everything again
    std::string again = w.paint(rows, 4, 2, 0, 0, CaretMode::hidden);
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(again.find('x'), std::string::npos);
}

TEST(TtyWriter, HostileFileBytesNeverBecomeControlSequences) {
    // ESC [ 2 J, OSC 0, OSC 52, DCS, CSI 21 t, BEL, DEL and C1 bytes as cell contents.
    // (A frame of one row painted afresh moves the cursor once, absolutely: any CR,
    // LF or backspace in it would be a cell's.)
    std::string hostile = "\x1b[2J\x1b]0;pwned\x07\x1b]52;c;QQ==\x07\x1bP+q\x1b\\\x1b[21t\x07\x7f\r\n\b";
    for (int c = 128; c < 160; ++c) hostile += static_cast<char>(c);
    Rows rows = blank_rows(static_cast<int>(hostile.size()), 1);
    for (size_t i = 0; i < hostile.size(); ++i) rows[0][i].ch = static_cast<unsigned char>(hostile[i]);
    TtyWriter w;
    std::string frame = w.paint(rows, static_cast<int>(hostile.size()), 1, 0, 0, CaretMode::hidden);
    EXPECT_FALSE(has_control_bytes_outside_sequences(frame));
    // Every ESC the frame holds is one of the writer's own CSI sequences.
    for (size_t i = frame.find('\x1b'); i != std::string::npos; i = frame.find('\x1b', i + 1))
        EXPECT_EQ(frame[i + 1], '[') << "at " << i;
    EXPECT_EQ(frame.find("\x1b[2J", frame.find("\x1b[2J") + 1), std::string::npos);
    EXPECT_EQ(frame.find("\x1b[21t"), std::string::npos);
    // No C1 control either: bytes 128-159 are drawn as their glyphs, never encoded as U+0080-U+009F.
    for (size_t i = 0; i + 1 < frame.size(); ++i)
        EXPECT_FALSE(static_cast<unsigned char>(frame[i]) == 0xC2 && static_cast<unsigned char>(frame[i + 1]) < 0xA0)
            << "at " << i;
}

Rows cells_of(std::vector<Cell> row) { return Rows{std::move(row)}; }

TEST(TtyWriter, WideCharactersAreWrittenOnceAndTheColumnFoundAgain) {
    constexpr uint32_t SUN = CELL_CODE_POINT | 0x65E5, SMILE = CELL_CODE_POINT | 0x1F600;
    const Cell tail{CELL_WIDE_TAIL, 0x07};
    TtyWriter w;
    Rows rows = blank_rows(6, 1);
    w.paint(rows, 6, 1, 0, 0, CaretMode::hidden);
    rows = cells_of({{'a', 7}, {SUN, 7}, tail, {'b', 7}, {SMILE, 7}, tail});
    EXPECT_EQ(body(w.paint(rows, 6, 1, 0, 0, CaretMode::hidden)),
              "\x1b[Ha\xe6\x97\xa5\x1b[4Gb\xf0\x9f\x98\x80");
    EXPECT_EQ(body(w.paint(rows, 6, 1, 0, 0, CaretMode::hidden)), "");

    // The second half alone changes colour: the character is written again.
    rows[0][5].attr = 0x70;
    rows[0][4].attr = 0x70;
    EXPECT_EQ(body(w.paint(rows, 6, 1, 0, 0, CaretMode::hidden)), "\x1b[5G\x1b[7m\xf0\x9f\x98\x80");

    // Writing over half of a wide character blanks its other half in the terminal, so
    // the cells of both halves are written: here a wide character one cell to the left.
    rows = cells_of({{SUN, 7}, tail, {'b', 7}, {'b', 7}, {SMILE, 0x70}, {CELL_WIDE_TAIL, 0x70}});
    EXPECT_EQ(body(w.paint(rows, 6, 1, 0, 0, CaretMode::hidden)), "\r\x1b[27m\xe6\x97\xa5\x1b[3Gb");

    // A wide character overwritten by a narrow one and a blank, as the grid leaves it.
    rows[0][0] = Cell{'x', 7};
    rows[0][1] = Cell{' ', 7};
    EXPECT_EQ(body(w.paint(rows, 6, 1, 3, 0, CaretMode::small)), "\rx \x1b[C\x1b[4 q\x1b[?25h");

    // A run of wide characters goes out in one piece; the column is found again after it.
    // (The caret shown before is hidden at the end.)
    rows = cells_of({{SUN, 7}, tail, {SMILE, 7}, tail, {'z', 7}, {' ', 7}});
    EXPECT_EQ(body(w.paint(rows, 6, 1, 0, 0, CaretMode::hidden)),
              "\r\xe6\x97\xa5\xf0\x9f\x98\x80\x1b[5Gz \x1b[?25l");
}

TEST(TtyWriter, ACharacterOfAnotherWidthInOneCellDoesNotShiftWhatFollows) {
    // A wide character without its second cell and a lone combining mark: the grid should
    // hold neither, and the terminal would move on by 2 and by 0 after them.
    TtyWriter w;
    Rows rows = blank_rows(6, 1);
    w.paint(rows, 6, 1, 0, 0, CaretMode::hidden);
    rows = cells_of({{CELL_CODE_POINT | 0x65E5, 7}, {'a', 7}, {CELL_CODE_POINT | 0x301, 7}, {'b', 7},
                     {CELL_CODE_POINT | 0xE9, 7}, {'c', 7}});
    EXPECT_EQ(body(w.paint(rows, 6, 1, 0, 0, CaretMode::hidden)),
              "\x1b[H\xe6\x97\xa5\x1b[2Ga\xcc\x81\x1b[4Gb\xc3\xa9" "c");
}

TEST(TtyWriter, ACharacterWithCombiningMarksGoesOutWholeAndTheColumnIsFoundAgain) {
    reset_screen();
    const uint32_t q_tilde[] = {'q', 0x303}, sun_circled[] = {0x65E5, 0x20DD};
    // Controls in the store never reach the terminal, not even after a base.
    const uint32_t hostile[] = {'z', 0x1B, 0x9B, 0x202E, 0x301};
    uint32_t q = term_cluster_cell(q_tilde, 2), sun = term_cluster_cell(sun_circled, 2),
             z = term_cluster_cell(hostile, 5);
    TtyWriter w;
    Rows rows = blank_rows(7, 1);
    w.paint(rows, 7, 1, 0, 0, CaretMode::hidden);
    rows = cells_of({{q, 7}, {'a', 7}, {sun, 7}, {CELL_WIDE_TAIL, 7}, {'b', 7}, {z, 7}, {'c', 7}});
    std::string frame = body(w.paint(rows, 7, 1, 0, 0, CaretMode::hidden));
    EXPECT_EQ(frame, "\x1b[Hq\xcc\x83\x1b[2Ga\xe6\x97\xa5\xe2\x83\x9d\x1b[5Gbz\xcc\x81\x1b[7Gc");
    EXPECT_FALSE(has_control_bytes_outside_sequences(frame));
    EXPECT_EQ(body(w.paint(rows, 7, 1, 0, 0, CaretMode::hidden)), "");
    // Another mark on the same letter is another cell: written again.
    const uint32_t q_acute[] = {'q', 0x301};
    rows[0][0].ch = term_cluster_cell(q_acute, 2);
    EXPECT_EQ(body(w.paint(rows, 7, 1, 0, 0, CaretMode::hidden)), "\x1b[Hq\xcc\x81");
    reset_screen();
}

TEST(TtyWriter, ControlsAmongCodePointsAreShownAsGlyphs) {
    const uint32_t hostile[] = {CELL_CODE_POINT | 0x1B, CELL_CODE_POINT | 0x9B, CELL_CODE_POINT | 0x85,
                                CELL_CODE_POINT | 0x9D, CELL_CODE_POINT | 0x202E, CELL_CODE_POINT | 0x2066,
                                CELL_CODE_POINT | 0x200F, 0x202B, CELL_CODE_POINT | 0x7F, CELL_CODE_POINT | 0x07,
                                CELL_CODE_POINT | 0xDC00, CELL_WIDE_TAIL | 0x1B};
    const int n = static_cast<int>(std::size(hostile));
    Rows rows = blank_rows(n + 1, 1);
    rows[0][0] = Cell{'a', 7};  // so the last entry, a tail, follows a cell and is written with it
    for (int i = 0; i < n; ++i) rows[0][i + 1].ch = hostile[i];
    TtyWriter w;
    std::string frame = w.paint(rows, n + 1, 1, 0, 0, CaretMode::hidden);
    EXPECT_FALSE(has_control_bytes_outside_sequences(frame));
    for (size_t i = frame.find('\x1b'); i != std::string::npos; i = frame.find('\x1b', i + 1))
        EXPECT_EQ(frame[i + 1], '[') << "at " << i;
    // No C1 control, no bidirectional control in UTF-8: C2 80-9F, E2 80 8E/8F/AA-AE, E2 81 A6-A9, D8 9C.
    for (size_t i = 0; i + 2 < frame.size(); ++i) {
        auto b0 = static_cast<unsigned char>(frame[i]), b1 = static_cast<unsigned char>(frame[i + 1]),
             b2 = static_cast<unsigned char>(frame[i + 2]);
        EXPECT_FALSE(b0 == 0xC2 && b1 < 0xA0) << "at " << i;
        EXPECT_FALSE(b0 == 0xE2 && b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE))) << i;
        EXPECT_FALSE(b0 == 0xE2 && b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9) << "at " << i;
        EXPECT_FALSE(b0 == 0xD8 && b1 == 0x9C) << "at " << i;
    }
    EXPECT_NE(frame.find("\xe2\x86\x90\xef\xbf\xbd"), std::string::npos);  // ESC's arrow, then U+FFFD
}

TEST(TtyWriter, TitleAndClipboardSequences) {
    EXPECT_EQ(title_sequence("VUX - a\x1b]0;b\x07.c"), "\x1b]2;VUX - a]0;b.c\x1b\\");
    EXPECT_EQ(title_sequence("\x82"), "\x1b]2;\xc3\xa9\x1b\\");
    // UTF-8 names keep their characters; the bytes of a name that is not UTF-8 are glyphs.
    EXPECT_EQ(title_sequence("caf\xc3\xa9 \xe6\x97\xa5 \xe6\x97 \xc2\x9b\xe2\x80\xae."),
              "\x1b]2;caf\xc3\xa9 \xe6\x97\xa5 \xc2\xb5\xc3\xb9 \xef\xbf\xbd\xef\xbf\xbd.\x1b\\");
    EXPECT_EQ(base64(reinterpret_cast<const unsigned char*>("abcd"), 4), "YWJjZA==");
    EXPECT_EQ(TtyClipboard::osc52("hi", 2), "\x1b]52;c;aGk=\x1b\\");
}

TEST(TtyWriter, TooSmallTerminalGetsOneLineCutToItsWidthThenTheWholeGridAgain) {
    struct Case {
        int cols;
        const char* line;
    } cases[] = {{80, "terminal too small"}, {18, "terminal too small"}, {7, "termina"}, {1, "t"}};
    for (const Case& c : cases) {
        TtyWriter w;
        Rows rows = blank_rows(8, 8);
        for (Cell& cell : rows[0]) cell.ch = 'x';
        w.paint(rows, 8, 8, 0, 0, CaretMode::hidden);
        EXPECT_EQ(body(w.paint_too_small(c.cols)), std::string("\x1b[0m\x1b[2J\x1b[H") + c.line) << c.cols;
        // Repaints at the same width send nothing: no flicker while the editor redraws.
        EXPECT_EQ(w.paint_too_small(c.cols), "") << c.cols;
        // Large enough again: the screen is cleared and every cell that is not a
        // blank of the clearing colour sent, though the grid did not change.
        std::string frame = w.paint(rows, 8, 8, 0, 0, CaretMode::hidden);
        EXPECT_NE(frame.find("\x1b[0;37;40m\x1b[2J"), std::string::npos) << c.cols;
        EXPECT_EQ(std::count(frame.begin(), frame.end(), 'x'), 8) << c.cols;
    }
    // A notice shown again after a tool had the terminal, and at a new width.
    TtyWriter w;
    w.paint_too_small(5);
    w.invalidate();
    EXPECT_EQ(body(w.paint_too_small(5)), "\x1b[0m\x1b[2J\x1b[Htermi");
    EXPECT_EQ(body(w.paint_too_small(3)), "\x1b[0m\x1b[2J\x1b[Hter");
}

TEST(TtyWriter, SmallFramesGoOutBareAndLargeOnesSynchronisedWithTheCursorHidden) {
    // Two text rows and a status row of another colour, as the editor draws them.
    Rows rows = blank_rows(200, 3, 0x70);
    for (Cell& cell : rows[2]) cell.attr = 0x07;
    rows[0][0] = Cell{'a', 0x70};
    rows[2][0] = Cell{'1', 0x07};
    TtyWriter w;
    std::string first = w.paint(rows, 200, 3, 1, 0, CaretMode::small);
    // Cleared in the colour of most blanks; only the other cells are sent.
    EXPECT_TRUE(starts_with(first, "\x1b[0;30;47m\x1b[2J")) << first;
    EXPECT_EQ(std::count(first.begin(), first.end(), ' '), 1);  // the only one is in "\x1b[4 q"
    EXPECT_NE(first.find("\x1b[37;40m1\x1b[K"), std::string::npos);  // the status row's blanks are erased

    // A typed character: written where the cursor is, which leaves it on the
    // caret; saved there with the colour while the status row changes (two
    // rows down, to the start, in the text's colours exchanged), then
    // restored. No cursor hide or show.
    rows[0][1] = Cell{'b', 0x70};
    rows[2][0] = Cell{'2', 0x07};
    EXPECT_EQ(w.paint(rows, 200, 3, 2, 0, CaretMode::small), "b\x1b" "7\n\n\r\x1b[7m2\x1b" "8");
    // The next one too: the restored colour is known to be the text's.
    rows[0][2] = Cell{'c', 0x70};
    rows[2][0] = Cell{'3', 0x07};
    EXPECT_EQ(w.paint(rows, 200, 3, 3, 0, CaretMode::small), "c\x1b" "7\n\n\r\x1b[7m3\x1b" "8");
    // A change on the caret's row alone needs no save.
    rows[0][3] = Cell{'d', 0x70};
    EXPECT_EQ(w.paint(rows, 200, 3, 4, 0, CaretMode::small), "d");
    // The caret alone moves.
    EXPECT_EQ(w.paint(rows, 200, 3, 0, 0, CaretMode::small), "\r");

    // A frame that changes much is drawn with the cursor hidden, shown again at the end.
    for (int c = 0; c < 200; ++c) rows[0][c].ch = 'x';
    for (int c = 0; c < 200; ++c) rows[1][c].ch = 'y';
    std::string large = w.paint(rows, 200, 3, 0, 0, CaretMode::small);
    EXPECT_TRUE(starts_with(large, SYNC_START + HIDE)) << large;
    EXPECT_EQ(large.substr(large.size() - 14), "\x1b[?25h" + SYNC_END);

    // Hiding the caret hides the cursor once.
    EXPECT_EQ(w.paint(rows, 200, 3, 0, 0, CaretMode::hidden), HIDE);
    EXPECT_EQ(w.paint(rows, 200, 3, 0, 0, CaretMode::hidden), "");
}

TEST(TtyWriter, BlanksToTheEndOfARowAreErased) {
    Rows rows = blank_rows(12, 1);
    for (int c = 0; c < 12; ++c) rows[0][c].ch = 'a' + c;
    TtyWriter w;
    w.paint(rows, 12, 1, 0, 0, CaretMode::hidden);
    for (int c = 3; c < 12; ++c) rows[0][c].ch = ' ';
    EXPECT_EQ(body(w.paint(rows, 12, 1, 0, 0, CaretMode::hidden)), "\x1b[1;4H\x1b[K");
    // Fewer than MIN_ERASE blanks are written.
    for (int c = 0; c < 12; ++c) rows[0][c].ch = 'a' + c;
    w.paint(rows, 12, 1, 0, 0, CaretMode::hidden);
    rows[0][9].ch = rows[0][10].ch = rows[0][11].ch = ' ';
    EXPECT_EQ(body(w.paint(rows, 12, 1, 0, 0, CaretMode::hidden)), "\x1b[1;10H   ");
    // Blanks of another colour than the row's last cell are written too.
    rows[0][11].attr = 0x70;
    rows[0][9].ch = 'j';
    w.paint(rows, 12, 1, 0, 0, CaretMode::hidden);
    rows[0][9].ch = ' ';
    EXPECT_EQ(body(w.paint(rows, 12, 1, 0, 0, CaretMode::hidden)), "\x1b[1;10H\x1b[27m ");
}

// Between two changed cells, up to three unchanged ones of the colour being
// written are written again, which is shorter than moving over them; more, or
// of another colour, are moved over.
TEST(TtyWriter, AFewUnchangedCellsBetweenChangesAreWrittenAgain) {
    struct Case {
        const char* before;
        const char* after;
        const char* bytes;
    } cases[] = {
        {"abcdefghijkl", "xbcyefghijkl", "\x1b[Hxbcy"},
        {"abcdefghijkl", "xbcdyfghijkl", "\x1b[Hxbcdy"},
        {"abcdefghijkl", "xbcdezghijkl", "\x1b[Hx\x1b[6Gz"},
        {"abcdefghijkl", "xbydefghijkz", "\x1b[Hxby\x1b[8Cz"},
    };
    for (const Case& c : cases) {
        Rows rows = blank_rows(12, 1);
        for (int i = 0; i < 12; ++i) rows[0][i].ch = static_cast<unsigned char>(c.before[i]);
        TtyWriter w;
        w.paint(rows, 12, 1, 0, 0, CaretMode::hidden);
        for (int i = 0; i < 12; ++i) rows[0][i].ch = static_cast<unsigned char>(c.after[i]);
        EXPECT_EQ(body(w.paint(rows, 12, 1, 0, 0, CaretMode::hidden)), c.bytes) << c.after;
    }
    // A cell of another colour between them is passed over.
    Rows rows = blank_rows(12, 1);
    for (int i = 0; i < 12; ++i) rows[0][i].ch = 'a' + i;
    rows[0][1].attr = 0x70;
    TtyWriter w;
    w.paint(rows, 12, 1, 0, 0, CaretMode::hidden);
    rows[0][0].ch = 'x';
    rows[0][2].ch = 'y';
    EXPECT_EQ(body(w.paint(rows, 12, 1, 0, 0, CaretMode::hidden)), "\x1b[Hx\x1b[Cy");
}

// Frames of random changes, painted by difference, leave the terminal showing
// the grid: every short cursor move and colour change lands where it should.
TEST(TtyWriter, EveryFrameByDifferenceShowsTheGrid) {
    constexpr int W = 30, H = 8;
    const Attr attrs[] = {0x07, 0x70, 0x1E, 0x17, 0x71};  // with two pairs of exchanged colours
    const uint32_t chars[] = {'a', 'b', ' ', ' ', 0xDA};
    std::mt19937 random(16);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Rows rows = blank_rows(W, H, 0x70);
    TtyWriter w;
    TerminalModel terminal(W, H);
    for (int frame = 0; frame < 2000; ++frame) {
        int changes = pick(4) == 0 ? 40 : 1 + pick(4);
        for (int k = 0; k < changes; ++k) rows[pick(H)][pick(W)] = Cell{chars[pick(5)], attrs[pick(5)]};
        if (pick(10) == 0) {  // a row's tail of blanks, erased
            int r = pick(H), from = pick(W);
            Attr a = attrs[pick(5)];
            for (int c = from; c < W; ++c) rows[r][c] = Cell{' ', a};
        }
        if (pick(50) == 0) w.invalidate();
        int caret_col = pick(W), caret_row = pick(H);
        CaretMode caret = pick(5) == 0 ? CaretMode::hidden : CaretMode::small;
        terminal.feed(w.paint(rows, W, H, caret_col, caret_row, caret));
        ASSERT_EQ(terminal.differs(rows, caret == CaretMode::hidden ? -1 : caret_col, caret_row), "")
            << "frame " << frame;
    }
}

// Rows of text that moved up or down together are scrolled within the band
// they cover, the rows below (the status row) staying: only what came in is
// written. Fresh rows are written as they are, with no scroll.
TEST(TtyWriter, RowsThatMovedTogetherAreScrolledWithinTheirBand) {
    constexpr int W = 40, H = 12, TEXT_ROWS = 11;
    auto text_row = [](int line) {
        std::vector<Cell> row(W, Cell{' ', 0x70});
        std::mt19937 letters(static_cast<unsigned>(line));  // a text of its own for each line
        std::string text;
        for (int n = 0; n < 30; ++n) text += static_cast<char>(n % 6 == 5 ? ' ' : 'a' + letters() % 26);
        for (size_t c = 0; c < text.size() && c < W; ++c) row[c] = Cell{static_cast<uint32_t>(text[c]), line % 3 ? Attr{0x70} : Attr{0x71}};
        return row;
    };
    auto frame_from = [&](int first, int status) {
        Rows rows;
        for (int r = 0; r < TEXT_ROWS; ++r) rows.push_back(text_row(first + r));
        rows.push_back(std::vector<Cell>(W, Cell{static_cast<uint32_t>('0' + status), 0x07}));
        return rows;
    };
    TtyWriter w;
    TerminalModel terminal(W, H);
    terminal.feed(w.paint(frame_from(1, 0), W, H, 0, 0, CaretMode::small));
    struct Step {
        int first;  // the line on the top row
        int scrolls;
    } steps[] = {{4, 3}, {2, 2}, {3, 1}, {11, 0}, {17, 6}, {100, 0}};
    int status = 0;
    for (const Step& step : steps) {
        Rows rows = frame_from(step.first, ++status);
        int before = terminal.scrolls;
        std::string frame = w.paint(rows, W, H, 0, 0, CaretMode::small);
        terminal.feed(frame);
        EXPECT_EQ(terminal.differs(rows, 0, 0), "") << "top line " << step.first;
        EXPECT_EQ(terminal.scrolls - before, step.scrolls) << "top line " << step.first;
        EXPECT_EQ(frame.find("\x1b[1;11r") != std::string::npos, step.scrolls > 0) << frame;
        if (step.scrolls) {  // the lines that came in and the status row, not every row
            EXPECT_LT(frame.size(), static_cast<size_t>(W * (step.scrolls + 3))) << "top line " << step.first;
        }
    }
}

// Frames whose rows move by a few rows within a random band, with random
// changes besides, leave the terminal showing the grid.
TEST(TtyWriter, EveryFrameWithRowsMovedShowsTheGrid) {
    constexpr int W = 24, H = 10;
    const Attr attrs[] = {0x07, 0x70, 0x1E, 0x17};
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Rows rows = blank_rows(W, H, 0x70);
    for (auto& row : rows)
        for (auto& cell : row) cell = Cell{static_cast<uint32_t>('a' + pick(26)), attrs[pick(4)]};
    TtyWriter w;
    TerminalModel terminal(W, H);
    for (int frame = 0; frame < 1000; ++frame) {
        if (pick(2)) {
            int top = pick(H - 1), bottom = top + 1 + pick(H - 1 - top), shift = pick(11) - 5;
            Rows moved = rows;
            for (int r = top; r <= bottom; ++r) {
                int from = r + shift;
                if (from >= top && from <= bottom) moved[r] = rows[from];
                else
                    for (auto& cell : moved[r]) cell = Cell{static_cast<uint32_t>('a' + pick(26)), attrs[pick(4)]};
            }
            rows = moved;
        }
        for (int k = pick(6); k > 0; --k) rows[pick(H)][pick(W)] = Cell{pick(3) ? static_cast<uint32_t>('A' + pick(26)) : ' ', attrs[pick(4)]};
        if (pick(40) == 0) w.invalidate();
        int caret_col = pick(W), caret_row = pick(H);
        terminal.feed(w.paint(rows, W, H, caret_col, caret_row, CaretMode::small));
        ASSERT_EQ(terminal.differs(rows, caret_col, caret_row), "") << "frame " << frame;
    }
    EXPECT_GT(terminal.scrolls, 50);  // the moves were scrolled, not only written
}

// The moves and colour changes a typed character needs, by their bytes.
TEST(TtyWriter, CursorMovesAndColourChangesTakeTheShortestSequence) {
    struct Move {
        int from_col, from_row, to_col, to_row;
        const char* bytes;
    } moves[] = {
        {-1, -1, 0, 0, "\x1b[H"},      {-1, -1, 0, 4, "\x1b[5H"},   {-1, -1, 7, 4, "\x1b[5;8H"},
        {95, 4, 100, 4, "\x1b[5C"},    {3, 4, 4, 4, "\x1b[C"},      {9, 4, 7, 4, "\b\b"},
        {130, 4, 120, 4, "\x1b[10D"},  {30, 4, 0, 4, "\r"},         {30, 4, 2, 4, "\x1b[3G"},
        {5, 4, 5, 5, "\n"},            {5, 4, 6, 6, "\n\n\x1b[C"},  {5, 4, 5, 3, "\x1bM"},
        {5, 4, 4, 2, "\x1b[2A\b"},     {5, 10, 5, 79, "\x1b[69B"},  {31, 1, 50, 79, "\x1b[80;51H"},
    };
    for (const Move& m : moves) {
        TtyWriter w;
        if (m.from_col >= 0) w.move(m.from_col, m.from_row);
        w.out.clear();
        w.move(m.to_col, m.to_row);
        EXPECT_EQ(w.out, m.bytes) << m.from_col << "," << m.from_row << " to " << m.to_col << "," << m.to_row;
    }
    // The colours exchanged: reverse video, and back; never for an erase.
    TtyWriter w;
    w.set_attr(0x70);
    w.out.clear();
    w.set_attr(0x07);
    EXPECT_EQ(w.out, "\x1b[7m");
    w.out.clear();
    w.set_attr(0x17);  // the terminal holds 30;47 reversed: only its foreground changes
    EXPECT_EQ(w.out, "\x1b[34m");
    w.out.clear();
    w.set_attr(0x17, true);
    EXPECT_EQ(w.out, "\x1b[0;37;44m");
    w.out.clear();
    w.set_attr(0x17, true);
    EXPECT_EQ(w.out, "");
}
