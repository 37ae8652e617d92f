// The screensaver: Conway's Game of Life over the whole screen, seeded from a pattern table.
#pragma once
#include <cstdint>
#include <vector>

constexpr int LIFE_PATTERNS = 22;
extern const char* const life_patterns[LIFE_PATTERNS];

// One generation: the cell grids are width x height, row by row; the border stays dead.
void life_step(const std::vector<uint8_t>& current, std::vector<uint8_t>& next, int width, int height);
int live_neighbours(const std::vector<uint8_t>& grid, int width, int height, int col, int row);
// Width (its longest row) and height of a pattern.
void pattern_size(int pattern, int& width, int& height);
// Makes the pattern's live cells alive with its top left corner at (col, row).
void seed_pattern(std::vector<uint8_t>& grid, int width, int height, int pattern, int col, int row);
// The attribute of a cell: by its live neighbours when alive, 0 when dead.
uint8_t life_attr(bool alive, int neighbours);

// The three generations and the seeding counters of one run.
struct LifeScreen {
    int width, height;
    std::vector<uint8_t> current, next, before;
    int m = 0;  // 0: seed now; above 0: generations to the next seeding; below 0: counting up after a die-off
    int n = 4;  // seedings before the grid is wiped
    LifeScreen(int w, int h);
};
// Seeds when due, computes the next generation and spots a die-off or a frozen screen;
// returns the number of live cells in the new generation.
int life_generation(LifeScreen& life);
// The new generation becomes current, the current one the one before.
void life_rotate(LifeScreen& life);

void run_screensaver();
