// The screen grid: cell writes are plain stores; only shape changes take the lock.
#include "term/screen.h"

#include <algorithm>
#include <new>

#include "config/config.h"
#include "display/text_window.h"
#include "term/host.h"

Screen screen;
std::mutex screen_lock;
ScreenHooks screen_hooks = {display_setup, reset_all_rows};

const uint32_t palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x2255AA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA,
    0x444444, 0x4444FF, 0x44FF44, 0x44FFFF, 0xFF4444, 0xFF44FF, 0xFFFF44, 0xFFFFFF,
};

const char* const palette_names[16] = {
    "Black",     "Blue",       "Green",       "Cyan",       "Red",       "Magenta",       "Brown",  "Light Grey",
    "Dark Grey", "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta", "Yellow", "White",
};

namespace {

constexpr Cell blank_cell(Attr attr) { return Cell{' ', attr}; }

void touch() {
    screen.dirty = true;
    ++screen.changes;
}

int clamp_row(int row) { return std::clamp(row, 0, screen.height - 1); }

// The editor thread is the only writer, so it may read the shape without the lock.
Cell* cell_at(int col, int row) {
    if (!screen.exists || row < 0 || row >= static_cast<int>(screen.rows.size())) return nullptr;
    auto& cells = screen.rows[row];
    if (col < 0 || col >= static_cast<int>(cells.size())) return nullptr;
    return &cells[col];
}

bool is_tail(const Cell* cell) { return cell && (cell->ch & CELL_WIDE_TAIL); }

// Before the cell at col is overwritten: the other half of the wide character it is
// part of becomes a blank, so no half of a wide character stays on the grid alone.
void split_wide(int col, int row) {
    if (Cell* cell = cell_at(col, row); is_tail(cell)) {
        if (Cell* head = cell_at(col - 1, row)) head->ch = ' ';
    }
    if (Cell* next = cell_at(col + 1, row); is_tail(next)) next->ch = ' ';
}

// Steps 2-5 of a resize; under the screen lock.
bool apply_resize() {
    int new_width = screen.requested_width, new_height = screen.requested_height;
    screen.exists = false;
    try {
        screen.rows.resize(new_height);
        for (int row = 0; row < new_height; ++row) {
            auto& cells = screen.rows[row];
            if (row >= screen.height) {
                cells.assign(new_width, blank_cell(0));
            } else {
                // A wide character cut by the new right edge leaves a blank.
                if (new_width < static_cast<int>(cells.size()) && (cells[new_width].ch & CELL_WIDE_TAIL))
                    cells[new_width - 1].ch = ' ';
                cells.resize(new_width, blank_cell(0));
            }
        }
    } catch (const std::bad_alloc&) {
        // Keep whatever rows exist consistent with a shape that fits them all.
        int rows = static_cast<int>(screen.rows.size());
        int width = new_width;
        for (auto& cells : screen.rows) width = std::min(width, static_cast<int>(cells.size()));
        screen.width = std::max(width, 0);
        screen.height = rows;
        screen.exists = rows > 0 && width > 0;
        return false;
    }
    screen.width = new_width;
    screen.height = new_height;
    screen.cursor_row = std::min(screen.cursor_row, new_height - 1);
    screen.caret_row = std::min(screen.caret_row, new_height - 1);
    screen.exists = true;
    return true;
}

}  // namespace

bool term_open(int) {
    std::lock_guard lock(screen_lock);
    if (screen.exists) return true;
    try {
        screen.rows.assign(screen.height, std::vector<Cell>(screen.width, blank_cell(0)));
    } catch (const std::bad_alloc&) {
        screen.rows.clear();
        return false;
    }
    screen.exists = true;
    touch();
    return true;
}

void term_close() {
    std::lock_guard lock(screen_lock);
    if (!screen.exists) return;
    screen.exists = false;
    std::vector<std::vector<Cell>>().swap(screen.rows);
}

void term_refresh() {
    bool resized = false;
    {
        std::lock_guard lock(screen_lock);
        if (screen.resize == ResizeState::pending && screen.exists) {
            apply_resize();
            // Under the lock, so that a request arriving meanwhile stays pending.
            screen.resize = ResizeState::applied;
            resized = true;
            touch();
        }
    }
    // The display writes cells and may itself refresh, so it runs outside the lock.
    if (resized && screen_hooks.setup_display) screen_hooks.setup_display();
    // While the host feeds synthetic keys the frame stays dirty and is sent later.
    if (screen.dirty && !screen.repaint_suppressed) {
        screen.dirty = false;
        if (host) host->repaint();
    }
}

void term_goto(int col, int row) {
    screen.cursor_col = col;
    screen.cursor_row = clamp_row(row);
}

void term_place_cursor(int col, int row) {
    term_goto(col, row);
    screen.caret_col = screen.cursor_col;
    screen.caret_row = screen.cursor_row;
    touch();
}

void term_set_attr(Attr attr) { screen.attr = attr; }

void term_putc(uint32_t ch) {
    int col = screen.cursor_col, row = screen.cursor_row;
    ++screen.cursor_col;
    if (!screen.exists || row < 0 || row >= static_cast<int>(screen.rows.size())) return;
    std::vector<Cell>& cells = screen.rows[row];
    int width = static_cast<int>(cells.size());
    if (col < 0 || col >= width) return;
    Cell* cell = &cells[col];
    // One test for the common case: neither this cell, nor the next, nor ch is a half of a wide character.
    if ((cell->ch | ch | (col + 1 < width ? cell[1].ch : 0)) & CELL_WIDE_TAIL) {
        split_wide(col, row);
        // A tail belongs after the first half of a wide character, never at the left edge or after a tail.
        if ((ch & CELL_WIDE_TAIL) && (col == 0 || is_tail(cell - 1))) ch = ' ';
    }
    *cell = Cell{ch, screen.attr};
    touch();
}

void term_put_wide(uint32_t ch) {
    int col = screen.cursor_col, row = screen.cursor_row;
    bool fits = col >= 0 && col + 1 < screen.width;
    if (!fits || !screen.exists || row < 0 || row >= static_cast<int>(screen.rows.size()) ||
        col + 1 >= static_cast<int>(screen.rows[row].size()) || (ch & CELL_WIDE_TAIL)) {
        term_putc(fits ? ch : ' ');
        term_putc(fits ? CELL_WIDE_TAIL : ' ');
        return;
    }
    // Both halves at once: only the wide characters overlapping them from outside lose their other half.
    std::vector<Cell>& cells = screen.rows[row];
    Cell* cell = &cells[col];
    if ((cell[0].ch & CELL_WIDE_TAIL) && col > 0) cell[-1].ch = ' ';
    if (col + 2 < static_cast<int>(cells.size()) && (cell[2].ch & CELL_WIDE_TAIL)) cell[2].ch = ' ';
    cell[0] = Cell{ch, screen.attr};
    cell[1] = Cell{CELL_WIDE_TAIL, screen.attr};
    screen.cursor_col += 2;
    touch();
}

uint32_t term_cluster_cell(const uint32_t* points, int count) {
    ClusterStore& store = screen.clusters;
    uint32_t base = points[0] < 0x80 ? points[0] : CELL_CODE_POINT | points[0];
    if (count > ClusterStore::MAX_POINTS) count = ClusterStore::MAX_POINTS;  // the first marks of a long pile
    if (count < 2) return base;
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < count; ++i) hash = (hash ^ points[i]) * 1099511628211ull;
    for (auto [it, end] = store.entries.equal_range(hash); it != end; ++it) {
        int stored;
        const uint32_t* same = cell_cluster(CELL_CLUSTER | it->second, stored);
        if (stored == count && std::equal(points, points + count, same)) return CELL_CLUSTER | it->second;
    }
    if (store.entries.size() >= ClusterStore::MAX_ENTRIES) return base;
    try {
        // Under the lock: a painter may be reading the store. Once the room is there
        // and the look-up has the entry, nothing below can fail.
        std::lock_guard lock(screen_lock);
        store.points.reserve(store.points.size() + count);
        store.starts.reserve(store.starts.size() + 1);
        auto n = static_cast<uint32_t>(store.starts.size());
        store.entries.emplace(hash, n);
        store.starts.push_back(static_cast<uint32_t>(store.points.size()));
        store.points.insert(store.points.end(), points, points + count);
        return CELL_CLUSTER | n;
    } catch (const std::bad_alloc&) {
        return base;
    }
}

const uint32_t* cell_cluster(uint32_t ch, int& count) {
    const ClusterStore& store = screen.clusters;
    count = 0;
    if (!(ch & CELL_CLUSTER) || (ch & CELL_WIDE_TAIL)) return nullptr;
    size_t n = ch & 0xFFFFFF;
    if (n >= store.starts.size()) return nullptr;
    size_t end = n + 1 < store.starts.size() ? store.starts[n + 1] : store.points.size();
    count = static_cast<int>(end - store.starts[n]);
    return store.points.data() + store.starts[n];
}

void term_note_change() { touch(); }

void term_puts(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) term_putc(*p);
}

void term_clear_eol() {
    if (screen.cursor_col >= screen.width) return;
    split_wide(std::max(screen.cursor_col, 0), screen.cursor_row);
    for (int col = std::max(screen.cursor_col, 0); col < screen.width; ++col)
        if (Cell* cell = cell_at(col, screen.cursor_row)) *cell = blank_cell(screen.attr);
    screen.cursor_col = screen.width;
    touch();
}

void term_newline() {
    if (screen.cursor_row < screen.height - 1) {
        ++screen.cursor_row;
    } else if (screen.exists) {
        // Copies cells rather than swapping rows, so a painter never sees a row move.
        int rows = static_cast<int>(screen.rows.size());
        for (int row = 1; row < rows; ++row)
            std::copy(screen.rows[row].begin(), screen.rows[row].end(), screen.rows[row - 1].begin());
        if (rows > 0) std::fill(screen.rows[rows - 1].begin(), screen.rows[rows - 1].end(), blank_cell(PLAIN_ATTR));
    }
    screen.cursor_col = 0;
    screen.caret_col = screen.cursor_col;
    screen.caret_row = screen.cursor_row;
    touch();
    term_refresh();
}

void term_cr_lf() {
    if (screen.cursor_row < screen.height - 1) ++screen.cursor_row;
    screen.cursor_col = 0;
}

void term_line_feed() {
    if (screen.cursor_row < screen.height - 1) ++screen.cursor_row;
}

void term_clear() {
    if (screen.exists)
        for (auto& cells : screen.rows) std::fill(cells.begin(), cells.end(), blank_cell(PLAIN_ATTR));
    screen.cursor_col = 0;
    screen.cursor_row = 0;
    touch();
}

void term_hide_cursor() {
    screen.caret = CaretMode::hidden;
    touch();
}

void term_show_cursor() {
    screen.caret = BigCursor ? CaretMode::big : CaretMode::small;
    touch();
}

void term_show_edit_cursor(bool overwrite) {
    screen.caret = (BigCursor != 0) != overwrite ? CaretMode::big : CaretMode::small;
    touch();
}

SavedRect* term_save_rect(int col, int row, int w, int h) {
    int width = w + 1, height = h + 1;
    if (col < 0) width += col, col = 0;
    if (row < 0) height += row, row = 0;
    if (col + width > screen.width) width = screen.width - col;
    if (row + height > screen.height) height = screen.height - row;
    if (width <= 0 || height <= 0 || !screen.exists) return nullptr;
    SavedRect* saved = new (std::nothrow) SavedRect{col, row, width, height, {}, {}};
    if (!saved) return nullptr;
    try {
        saved->cells.reserve(static_cast<size_t>(width) * height);
        saved->edges.reserve(static_cast<size_t>(height) * 2);
    } catch (const std::bad_alloc&) {
        delete saved;
        return nullptr;
    }
    for (int r = row; r < row + height; ++r) {
        for (int c = col; c < col + width; ++c) {
            const Cell* cell = cell_at(c, r);
            saved->cells.push_back(cell ? *cell : blank_cell(0));
        }
        for (int c : {col - 1, col + width}) {
            const Cell* cell = cell_at(c, r);
            saved->edges.push_back(cell ? *cell : blank_cell(0));
        }
    }
    return saved;
}

void term_restore_rect(int, int, int, int, SavedRect* saved) {
    if (!saved) {
        if (screen_hooks.redraw_all_rows) screen_hooks.redraw_all_rows();
        return;
    }
    int left = saved->col, right = saved->col + saved->width - 1;
    for (int r = saved->row; r < saved->row + saved->height; ++r) {
        size_t index = static_cast<size_t>(r - saved->row);
        const Cell* cells = &saved->cells[index * saved->width];
        const Cell* edges = &saved->edges[index * 2];
        // A wide character cut by the rectangle's edges comes back whole, and one that the
        // restored cells would cut leaves a blank.
        split_wide(left, r);
        split_wide(right, r);
        for (int c = left; c <= right; ++c)
            if (Cell* cell = cell_at(c, r)) *cell = cells[c - left];
        if (Cell* cell = cell_at(left - 1, r); cell && (cells[0].ch & CELL_WIDE_TAIL)) *cell = edges[0];
        if (Cell* cell = cell_at(right + 1, r); cell && (edges[1].ch & CELL_WIDE_TAIL)) *cell = edges[1];
        // After a shrink, a first half whose second half is now beyond the grid.
        int last = std::min(right, screen.width - 1);
        const Cell& after = last < right ? cells[last + 1 - left] : edges[1];
        if (Cell* cell = cell_at(last, r); cell && !cell_at(last + 1, r) && (after.ch & CELL_WIDE_TAIL)) cell->ch = ' ';
    }
    delete saved;
    touch();
}

void term_request_resize(int cols, int rows) {
    std::lock_guard lock(screen_lock);
    screen.requested_width = std::max(cols, 8);
    screen.requested_height = std::max(rows, 8);
    screen.resize = ResizeState::pending;
}

void term_set_initial_size(int cols, int rows) {
    std::lock_guard lock(screen_lock);
    if (screen.exists) return;
    screen.width = screen.requested_width = std::clamp(cols, 8, 256);
    screen.height = screen.requested_height = std::clamp(rows, 8, 256);
}

void reset_screen() {
    std::lock_guard lock(screen_lock);
    screen = Screen{};
    screen_hooks = {display_setup, reset_all_rows};
}
