// The screen grid: character cells written by the editor, painted by a host.
#pragma once
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

using Attr = uint8_t;

// What a cell's ch holds: 0-255 a code page 437 byte; 256 and above a Unicode code point;
// CELL_CODE_POINT | cp any code point, U+0080-U+00FF included (text of UTF-8 buffers);
// CELL_WIDE_TAIL the second cell of the wide character in the cell before it;
// CELL_CLUSTER | n a character with combining marks, entry n of the grid's cluster store.
constexpr uint32_t CELL_CODE_POINT = 0x01000000;
constexpr uint32_t CELL_WIDE_TAIL = 0x02000000;
constexpr uint32_t CELL_CLUSTER = 0x04000000;

struct Cell {
    uint32_t ch = ' ';
    Attr attr = 0;
    bool operator==(const Cell&) const = default;
};

// Code points the editor draws with.
constexpr uint16_t BOX_H = 0x2500, BOX_V = 0x2502, BOX_TL = 0x250C, BOX_TR = 0x2510, BOX_BL = 0x2514,
                   BOX_BR = 0x2518, BOX_LT = 0x251C, BOX_RT = 0x2524, BOX_BT = 0x2534, SHADE = 0x2592,
                   ARROW_UP = 0x25B2, ARROW_DOWN = 0x25BC;

// The characters with combining marks the grid has shown: each entry a base
// code point and its marks, stored once and never changed, so that equal cells
// show equal text in every copy of the grid a host keeps.
struct ClusterStore {
    static constexpr size_t MAX_ENTRIES = 1 << 14;
    static constexpr int MAX_POINTS = 16;  // a base and up to 15 marks
    std::vector<uint32_t> points;   // the entries' code points, one entry after another
    std::vector<uint32_t> starts;   // entry n is points[starts[n]] up to the next entry's start
    std::unordered_multimap<uint64_t, uint32_t> entries;  // the editor's look-up: hash to entry
};

enum class CaretMode { hidden, small, big };
enum class ResizeState { none, pending, applied };

struct Screen {
    int width = 80, height = 40;
    std::vector<std::vector<Cell>> rows;
    bool exists = false;
    int cursor_col = 0, cursor_row = 0;
    Attr attr = 0x07;
    int caret_col = 0, caret_row = 0;
    CaretMode caret = CaretMode::hidden;
    bool dirty = false;
    int requested_width = 80, requested_height = 40;
    ResizeState resize = ResizeState::none;
    bool repaint_suppressed = false;
    // Counts changes to cells and caret, so a host can tell whether the editor drew.
    unsigned long changes = 0;
    ClusterStore clusters;
};

constexpr Attr PLAIN_ATTR = 0x07;

extern Screen screen;
// Held by the painter while it reads the grid and by the editor while it changes its shape.
extern std::mutex screen_lock;

// RGB of the 16 palette entries, 0xRRGGBB.
extern const uint32_t palette[16];
extern const char* const palette_names[16];

bool term_open(int height);
void term_close();
void term_refresh();
void term_goto(int col, int row);
void term_place_cursor(int col, int row);
void term_set_attr(Attr attr);
void term_putc(uint32_t ch);
// A wide character: ch in the cursor's cell and CELL_WIDE_TAIL in the next, the cursor two
// cells on. Where the grid has room for only one of its halves, that cell becomes a blank.
// Overwriting either half of a wide character (term_putc, term_clear_eol, a restored
// rectangle) turns its other half into a blank.
void term_put_wide(uint32_t ch);
// The cell that shows a base code point followed by combining marks (count
// code points in all): CELL_CLUSTER | n, the same n for the same code points.
// Marks beyond MAX_POINTS are left out. A full store or a single code point
// gives the base's own cell (ASCII as itself, others CELL_CODE_POINT | cp).
uint32_t term_cluster_cell(const uint32_t* points, int count);
// The code points of a CELL_CLUSTER cell, the base first; null (count 0) for
// any other cell. A painter on another thread holds the screen lock.
const uint32_t* cell_cluster(uint32_t ch, int& count);
void term_puts(const char* text);
// Notes that cells changed (for writers that store cells themselves, see RowWriter).
void term_note_change();
void term_clear_eol();
void term_newline();
void term_cr_lf();
void term_line_feed();
void term_clear();
void term_hide_cursor();
void term_show_cursor();
void term_show_edit_cursor(bool overwrite);

struct SavedRect {
    int col, row, width, height;
    std::vector<Cell> cells;
    std::vector<Cell> edges;  // per row the cells just left and right of the rectangle
};
SavedRect* term_save_rect(int col, int row, int w, int h);
void term_restore_rect(int col, int row, int w, int h, SavedRect* saved);

// Host side: ask for a new grid size (applied by the next term_refresh).
void term_request_resize(int cols, int rows);
// Before the grid exists: the size given on the command line, clamped to 8...256.
void term_set_initial_size(int cols, int rows);
// Tests: back to the initial state (no grid, 80 x 40).
void reset_screen();

// What the grid asks of the text window: a new row cache after a resize, a full
// redraw when a saved rectangle is missing. Tests replace them to observe the calls.
struct ScreenHooks {
    bool (*setup_display)();
    void (*redraw_all_rows)();
};
extern ScreenHooks screen_hooks;
