/*
 * Tests the Game of Life behind the screensaver on three levels. LifeTest applies the rules to
 * small grids, where the outcome can be worked out by hand. LifeSeedingTest runs life_generation
 * on a LifeScreen, with life_rotate called between one generation and the next. ScreensaverTest
 * runs the whole saver against a queued input script, whose peek steps change the key state or
 * sample the screen while run_screensaver is still running.
 */
#include "games/screensaver.h"

#include <string>
#include <vector>

#include "config/config.h"
#include "term/input.h"
#include "term/screen.h"
#include "../ui/ui_fixture.h"

namespace {

// Cells are stored row by row and any nonzero value is alive. `at` takes the column first, while
// the index is row * width + col.
struct Grid {
    int width, height;
    std::vector<uint8_t> cells;
    Grid(int w, int h) : width(w), height(h), cells(static_cast<size_t>(w) * h, 0) {}
    uint8_t& at(int col, int row) { return cells[row * width + col]; }
    int alive() const {
        int n = 0;
        for (uint8_t c : cells) n += c != 0;
        return n;
    }
};

// Reads one grid and writes another, so that no cell is judged by neighbours already updated. The
// result starts out all dead.
Grid step(Grid& grid) {
    Grid next(grid.width, grid.height);
    life_step(grid.cells, next.cells, grid.width, grid.height);
    return next;
}

TEST(LifeTest, BlinkerOscillatesAndBlockStandsStill) {
    Grid blinker(7, 7);
    // The flat bar in row 3 turns about its middle cell (3, 3): the cells above and below have
    // three live neighbours and are born, while the two ends have one each and die.
    for (int col = 2; col <= 4; ++col) blinker.at(col, 3) = 1;
    Grid turned = step(blinker);
    for (int row = 2; row <= 4; ++row) EXPECT_TRUE(turned.at(3, row)) << row;
    EXPECT_EQ(turned.alive(), 3);
    EXPECT_EQ(step(turned).cells, blinker.cells);

    Grid block(6, 6);
    // Each cell of the block has the other three as neighbours and survives, and no cell around it
    // has more than two, so nothing is born.
    block.at(2, 2) = block.at(3, 2) = block.at(2, 3) = block.at(3, 3) = 1;
    EXPECT_EQ(step(block).cells, block.cells);
}

TEST(LifeTest, TheBorderNeverComesAlive) {
    // Three live cells beside the top edge would give birth on it.
    Grid grid(6, 6);
    // Cells (2, 0) and (2, 2) both have these three as neighbours. Only (2, 2) is born, because
    // row 0 belongs to the border.
    grid.at(1, 1) = grid.at(2, 1) = grid.at(3, 1) = 1;
    Grid next = step(grid);
    for (int col = 0; col < 6; ++col) EXPECT_FALSE(next.at(col, 0)) << col;
    EXPECT_TRUE(next.at(2, 2));
}

TEST(LifeTest, PatternsSeedAtTheirOffsetWithTheirSize) {
    const struct {
        int pattern, width, height;
    } sizes[] = {{0, 7, 19}, {1, 22, 10}, {3, 3, 3}, {13, 11, 17}, {16, 8, 14}, {20, 3, 7}};
    for (const auto& s : sizes) {
        int w, h;
        pattern_size(s.pattern, w, h);
        EXPECT_EQ(w, s.width) << s.pattern;
        EXPECT_EQ(h, s.height) << s.pattern;
    }
    Grid grid(10, 10);
    // The last two arguments are the column and row of the pattern's top left corner. The star in
    // its first line stands at offset 1, hence (5, 2).
    seed_pattern(grid.cells, 10, 10, 21, 4, 2);  // .* / * / ***
    EXPECT_EQ(grid.alive(), 5);
    EXPECT_TRUE(grid.at(5, 2));
    EXPECT_TRUE(grid.at(4, 3));
    EXPECT_TRUE(grid.at(4, 4) && grid.at(5, 4) && grid.at(6, 4));
}

TEST(LifeTest, LiveCellsAreColouredByNeighbours) {
    // The index is the number of live neighbours, 0 to 8. Dead cells get attribute 0 whatever
    // their neighbours.
    const uint8_t expected[9] = {8, 1, 9, 2, 10, 4, 13, 14, 15};
    for (int n = 0; n <= 8; ++n) {
        EXPECT_EQ(life_attr(true, n), expected[n]) << n;
        EXPECT_EQ(life_attr(false, n), 0) << n;
    }
}

// Blocks (still lifes) of four cells in rows 3 and 4 of a 60 x 20 screen, the first at column 2.
void put_blocks(LifeScreen& life, int count) {
    // Blocks are three columns apart, which leaves one empty column between them. A cell there has
    // at most four live neighbours and never exactly three, so the row of blocks stands still.
    for (int i = 0; i < count; ++i)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) life.current[(3 + dy) * life.width + 2 + 3 * i + dx] = 1;
}

bool corner_block_alive(const LifeScreen& life) {
    // The block lies just inside the border, in columns 57 and 58 and rows 17 and 18 of a 60 x 20
    // screen.
    int w = life.width, h = life.height;
    return life.current[(h - 3) * w + w - 3] && life.current[(h - 3) * w + w - 2] &&
           life.current[(h - 2) * w + w - 3] && life.current[(h - 2) * w + w - 2];
}

int population(const std::vector<uint8_t>& cells) {
    int n = 0;
    for (uint8_t c : cells) n += c != 0;
    return n;
}

void put_corner_block(LifeScreen& life) {
    // Seeded patterns end four cells before the right and bottom edges, so they never reach it.
    int w = life.width, h = life.height;
    life.current[(h - 3) * w + w - 3] = life.current[(h - 3) * w + w - 2] = 1;
    life.current[(h - 2) * w + w - 3] = life.current[(h - 2) * w + w - 2] = 1;
}

TEST(LifeSeedingTest, AFewSurvivorsAreSeededAgainEightGenerationsLaterUnwiped) {
    // Seeding draws random numbers, so a fixed seed makes the run repeatable with the same C
    // library.
    std::srand(7);
    LifeScreen life(60, 20);
    life.m = 50;
    life.n = 1;
    put_corner_block(life);
    // The four cells of the corner block are the whole population.
    EXPECT_EQ(life_generation(life), 4);
    EXPECT_EQ(life.m, -8);
    EXPECT_EQ(life.n, 4);
    for (int i = 0; i < 8; ++i) {
        life_rotate(life);
        life_generation(life);
        EXPECT_EQ(life.m, i - 7) << i;
    }
    life_rotate(life);
    life_generation(life);
    // The ninth further generation has more than the four old cells, so new patterns came in, and
    // the intact corner block shows that the grid was not wiped for them.
    EXPECT_GT(population(life.current), 4);
    EXPECT_TRUE(corner_block_alive(life));
}

TEST(LifeSeedingTest, EveryFifthSeedingWipesTheGridFirst) {
    std::srand(11);
    LifeScreen life(60, 20);
    life.n = 0;
    put_corner_block(life);
    life_generation(life);
    // The corner block would last by itself, so its absence means a wipe. The live cells counted
    // next were seeded after it, within the same call.
    EXPECT_FALSE(corner_block_alive(life));
    EXPECT_GT(population(life.current), 0);
    EXPECT_EQ(life.n, 4);
}

TEST(LifeSeedingTest, StillLifesAndBlinkersCountAsFrozen) {
    LifeScreen still(60, 20);
    still.m = 50;
    still.n = 2;
    put_blocks(still, 6);
    // Six blocks of four cells. The first call already finds the grid unchanged.
    EXPECT_EQ(life_generation(still), 24);
    EXPECT_EQ(still.m, -8);
    EXPECT_EQ(still.n, 2);

    // Eight blinkers of three cells: the grid comes back every second generation.
    LifeScreen blinkers(60, 20);
    blinkers.m = 50;
    for (int i = 0; i < 8; ++i)
        for (int dx = 0; dx < 3; ++dx) blinkers.current[5 * blinkers.width + 2 + 5 * i + dx] = 1;
    // Eight bars of three cells. The first generation turns them upright and differs from the
    // start; only the second brings the same grid back, so it takes two calls.
    EXPECT_EQ(life_generation(blinkers), 24);
    EXPECT_EQ(blinkers.m, 49);
    life_rotate(blinkers);
    life_generation(blinkers);
    EXPECT_EQ(blinkers.m, -8);
}

using ScreensaverTest = UiTest;

TEST_F(ScreensaverTest, AKeyEndsItAndIsNotPassedOn) {
    std::string first_row;
    // The row has to be sampled while the saver runs.
    peek([&] { first_row = row_text(0); });
    key('x');
    run_screensaver();
    EXPECT_TRUE(script_used_exactly());
    // The row reads as asterisks throughout, so live and dead cells differ in attribute, not in
    // character.
    EXPECT_EQ(first_row, std::string(80, '*'));
    EXPECT_EQ(queued_keys(), 0);
    EXPECT_NE(screen.caret, CaretMode::hidden);
    EXPECT_EQ(screen.attr, NormCol);
}

TEST_F(ScreensaverTest, ShiftAloneGoesOnButCtrlEndsIt) {
    peek([&] { script.shift = MOD_SHIFT; });
    // Thirty waits with shift held: had shift ended the saver, the step that presses ctrl would
    // not be reached and ctrl_held would stay false.
    for (int i = 0; i < 30; ++i) peek([] {});
    bool ctrl_held = false;
    peek([&] {
        script.shift = MOD_CTRL;
        ctrl_held = true;
    });
    // Spare steps, so that the script still has some left when the saver ends.
    for (int i = 0; i < 20; ++i) peek([] {});
    run_screensaver();
    EXPECT_TRUE(ctrl_held);
    // Ended by the ctrl key, not by a key typed once the script ran dry.
    EXPECT_FALSE(script.steps.empty());
    EXPECT_EQ(script.dry_waits, 0);
}

// Holding alt ends it, and it returns only once alt is let go: the alt that
// woke the screen must not open the menu bar.
TEST_F(ScreensaverTest, AltEndsItAndIsWaitedOut) {
    for (int i = 0; i < 5; ++i) peek([] {});
    peek([&] { script.shift = MOD_ALT; });
    // Alt stays down for ten more waits. A return during that time would leave `released` false.
    for (int i = 0; i < 10; ++i) peek([] {});
    bool released = false;
    peek([&] {
        script.shift = 0;
        released = true;
    });
    for (int i = 0; i < 20; ++i) peek([] {});
    run_screensaver();
    EXPECT_TRUE(released);
    EXPECT_EQ(term_shift_state() & MOD_ALT, 0);
    EXPECT_EQ(script.dry_waits, 0);
}

TEST_F(ScreensaverTest, MovingTheMouseEndsIt) {
    // The first call sets where the mouse stands; the queued event then moves it with no button
    // down, so the movement alone has to end the saver.
    mouse_now(10, 10, 0);
    mouse(30, 5, 0);
    for (int i = 0; i < 20; ++i) peek([] {});
    run_screensaver();
    EXPECT_FALSE(script.steps.empty());
    EXPECT_EQ(script.dry_waits, 0);
}

}  // namespace
