// The screensaver: Game of Life, reseeded when the population dies down or freezes.
#include "games/screensaver.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "config/config.h"
#include "display/text_window.h"
#include "loop/key_reader.h"
#include "term/host.h"
#include "term/input.h"
#include "term/screen.h"

// Rows separated by '/'; '*' alive, '.' dead.
const char* const life_patterns[LIFE_PATTERNS] = {
    "...**/...**/...*.**/...*.*/...***/....*/.***/*.*/.**/....**/.**/*.*/.***/....*/...***/...*.*/...*.**/...**/...**",
    "..........*..........*/......*.**.**.*.....**/.....**.......**...***/......**.*.*.*.*..**/"
    "....***.......*.*.*..*/......*.........*.*.*/.***............***.*/.*................*/./**................**",
    "..........*/*.....*.**.**.*/**...**.......**/.**..*.*.*.*.**/..*.*.*.......***/*.*.*.........*/"
    "*.***............***/..*................*/./.**................**",
    ".**/*.*/..*",
    "**./*.*/*..",
    "..*/*.*/.**",
    "***/..*/.*",
    "***/*..*/*...*/.*..*/..***",
    ".***/*...*/*....*/*..*..*/.*....*/..*...*/...***",
    "...*/..***/.**.*/**/.**",
    "***/*../.*",
    "*/*.*/**",
    "....*/....**/..**.**/..*....*/**......*/.**.....**/..*......**/...*....*/....**.**/.....**/......*",
    "....*/....**/..**.**/..*....*/**......*/.**.....**/..*......**/...*....*/....**.**/.....**/......*/./"
    "....***/...*..*/..*...*/..*..*/..***",
    "......***/.....*..*/....*...*/....*..*/....***/./....*/....**/..**.**/..*....*/**......*/.**.....**/"
    "..*......**/...*....*/....**.**/.....**/......*",
    ".*/..*/***",
    "*/***/...*/..*/..*...*/./.....*/./....*.*/./.....*/.....*/...**.**/.....*",
    "..***/..*.*/..*.*/..***/./.*...*/.....*/....*/........**/*........*/.**......*.*/..........**",
    "......*/....***/...*/...**/././***/*.*/***/./***/***/.*",
    ".*..*/*...*/*..*.*/*...*/.*..*/./.....*.*/.....**/......*",
    ".*/***/***/./***/*.*/***",
    ".*/*/***",
};

// Border cells answer 0 without a look at the grid: their neighbours would lie outside it or, with
// rows stored end to end, in the wrong row. For the others the result is 0 to 8.
int live_neighbours(const std::vector<uint8_t>& grid, int width, int height, int col, int row) {
    if (col <= 0 || row <= 0 || col >= width - 1 || row >= height - 1) return 0;
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if ((dx || dy) && grid[(row + dy) * width + col + dx]) ++count;
    return count;
}

// The two grids must be different ones of the same size, because neighbours are counted in the old
// generation while the new one is written.
void life_step(const std::vector<uint8_t>& current, std::vector<uint8_t>& next, int width, int height) {
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            int i = row * width + col;
            if (col == 0 || row == 0 || col == width - 1 || row == height - 1) {
                // Written out rather than skipped, since next is a reused grid that still holds an
                // older generation.
                next[i] = 0;
                continue;
            }
            int s = live_neighbours(current, width, height, col, row);
            // Three neighbours give life or keep it, two leave the cell as it was, any other
            // number kills. In a row of three the middle cell has two and stays, the ends have one
            // and die, and the cells above and below the middle have three and are born.
            next[i] = s == 3 ? 1 : s == 2 ? current[i] : 0;
        }
    }
}

void pattern_size(int pattern, int& width, int& height) {
    width = 0;
    height = 1;
    int run = 0;
    for (const char* p = life_patterns[pattern]; *p; ++p) {
        if (*p == '/') {
            ++height;
            run = 0;
        } else if (++run > width) {
            width = run;
        }
    }
}

// Only sets cells, so a pattern is laid over whatever lives there already; its dots do not clear
// anything.
void seed_pattern(std::vector<uint8_t>& grid, int width, int height, int pattern, int col, int row) {
    int j = 0, k = 0;
    for (const char* p = life_patterns[pattern]; *p; ++p) {
        if (*p == '/') {
            ++j;
            k = 0;
            continue;
        }
        int c = col + k, r = row + j;
        // Never on the border, never off the grid.
        if (*p == '*' && c > 0 && r > 0 && c < width - 1 && r < height - 1) grid[r * width + c] = 1;
        ++k;
    }
}

// The neighbour count is used directly as the index, so it must be 0 to 8 for a live cell.
uint8_t life_attr(bool alive, int neighbours) {
    static const uint8_t colours[9] = {8, 1, 9, 2, 10, 4, 13, 14, 15};
    return alive ? colours[neighbours] : 0;
}

// next and before start as copies of current, which works because current is declared, and so
// initialised, ahead of them. The cast makes the product a size_t before it can overflow an int.
LifeScreen::LifeScreen(int w, int h)
    : width(w), height(h), current(static_cast<size_t>(w) * h, 0), next(current), before(current) {}

// One call makes one generation in life.next and leaves current as its predecessor; life_rotate
// must follow before the next call. A positive m runs down to 0, a negative one up to 0, and the
// call that finds 0 seeds a pattern before stepping.
int life_generation(LifeScreen& life) {
    int width = life.width, height = life.height;
    if (life.m > 0) {
        --life.m;
    } else if (life.m < 0) {
        ++life.m;
    } else {
        // Four seedings are laid over the living grid while n runs 4, 3, 2, 1; the fifth finds 0,
        // wipes the grid first and starts the count again.
        if (life.n > 0) {
            --life.n;
        } else {
            std::fill(life.current.begin(), life.current.end(), 0);
            life.n = 4;
        }
        int pattern = std::rand() % LIFE_PATTERNS;
        int w, h;
        pattern_size(pattern, w, h);
        // A screen too small for the pattern and its margin gets it at the corner, cut.
        int x = width - w - 4 > 0 ? std::rand() % (width - w - 4) : 0;
        int y = height - h - 4 > 0 ? std::rand() % (height - h - 4) : 0;
        seed_pattern(life.current, width, height, pattern, x + 2, y + 2);
        // 4 to 131 generations until the next seeding, unless the population dies down or freezes
        // earlier.
        life.m = (std::rand() & 127) + 4;
    }
    life_step(life.current, life.next, width, height);
    int alive = 0;
    for (uint8_t cell : life.next) alive += cell != 0;
    // Applies to the generation just seeded as well, so a small pattern on an empty grid counts as
    // a die-off at once. From -8 the next eight calls count up to 0 and the ninth seeds. Setting n
    // back to 4 lets the coming seedings add to the sparse grid instead of wiping it.
    if (life.m > 0 && alive < 24) {
        life.m = -8;
        // Tested only while m is positive, so a wait already running is not started over.
        life.n = 4;
    } else if (life.m > 0 && (life.next == life.current || life.next == life.before)) {
        life.m = -8;
    }
    return alive;
}

// The order of the swaps matters: the first saves current as before, the second brings in the new
// generation. The oldest grid ends up as next, to be overwritten, and no cells are copied.
void life_rotate(LifeScreen& life) {
    std::swap(life.before, life.current);
    std::swap(life.current, life.next);
}

namespace {

// Alt or ctrl held down is enough to wake; shift is not looked at.
bool woken() { return input_pending(0) || term_mouse_changed() || (term_shift_state() & (MOD_ALT | MOD_CTRL)); }

// Draws life.next, so it belongs between life_generation and life_rotate; after the rotation next
// holds the oldest generation. A '*' is written for dead cells too, which differ only by their
// attribute 0.
void draw_generation(const LifeScreen& life) {
    for (int row = 0; row < life.height; ++row) {
        term_goto(0, row);
        for (int col = 0; col < life.width; ++col) {
            bool live = life.next[row * life.width + col];
            term_set_attr(life_attr(live, live_neighbours(life.next, life.width, life.height, col, row)));
            term_putc('*');
        }
    }
}

}  // namespace

void run_screensaver() {
    // The grid has one cell per screen character, in the size the screen has at this moment.
    LifeScreen life(screen.width, screen.height);
    // Only what the mouse does from now on wakes the editor.
    term_poll_mouse();
    term_hide_cursor();
    term_set_attr(PLAIN_ATTR);
    term_clear();
    for (;;) {
        // Nobody sees a minimised or hidden window: no generations until it shows again.
        while (host && !host->visible() && !woken()) wait_input_event(500);
        life_generation(life);
        draw_generation(life);
        bool stop = false;
        // A generation stays for about 320 ms, split into slices of 32 ms so that a key or the
        // mouse is noticed quickly.
        for (int i = 0; i < 10 && !stop; ++i) {
            term_delay(32);
            stop = woken();
        }
        if (stop || woken()) break;
        life_rotate(life);
    }
    // What woke the screensaver does nothing else: its key is discarded, a held
    // alt is waited out (it would open the menu bar), its mouse change is used up.
    term_flush_keys();
    // Keys are flushed again on every round, so what arrives while alt is held does not reach the
    // editor either.
    while (host && (term_shift_state() & MOD_ALT)) {
        wait_input_event(20);
        term_flush_keys();
    }
    term_poll_mouse();
    term_show_cursor();
    term_set_attr(static_cast<Attr>(NormCol));
}
