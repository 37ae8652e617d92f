/*
 * Checks the character grid that the editor draws on, held in the global screen. Tests write
 * through the term_ calls and then read cells, cursor and caret straight from screen. The fixture
 * resets the state, installs counting hooks and opens a grid of 40 rows by 80 columns, so each
 * test starts blank. Two positions run side by side: the text cursor, which may lie outside the
 * grid sideways, and the caret, which stays inside. A requested size takes effect in term_refresh,
 * and wide characters and clusters of code points are checked for staying whole through
 * overwriting, saving, restoring and resizing.
 */
#include "term/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "test_host.h"

namespace {

// Written by the two hooks below, which are plain functions and so need counters outside the
// fixture.
int setups = 0, full_redraws = 0;
bool count_setup() {
    ++setups;
    return true;
}
void count_redraw() { ++full_redraws; }

struct ScreenTest : ::testing::Test {
    void SetUp() override {
        reset_screen();
        // Hooks and counters are set before term_open, so calls made while opening are counted
        // too.
        screen_hooks = {count_setup, count_redraw};
        setups = full_redraws = 0;
        ASSERT_TRUE(term_open(40));
    }
    void TearDown() override {
        term_close();
        reset_screen();
    }
    // The characters of a row, bytes as themselves.
    static std::string row_text(int row, int from = 0, int count = -1) {
        // A count of -1 means up to the right edge. Columns are not checked, so the range must lie
        // inside the grid, and a cell value above 255 loses its upper bits in the cast.
        std::string text;
        int end = count < 0 ? screen.width : from + count;
        for (int col = from; col < end; ++col) text += static_cast<char>(screen.rows[row][col].ch);
        return text;
    }
};

TEST_F(ScreenTest, OpenMakesBlankGridOfAttributeZero) {
    EXPECT_TRUE(screen.exists);
    EXPECT_TRUE(screen.dirty);
    ASSERT_EQ(screen.rows.size(), 40u);
    EXPECT_EQ(screen.rows[39].size(), 80u);
    EXPECT_EQ(screen.rows[39][79], (Cell{' ', 0}));
}

TEST_F(ScreenTest, PutsAtNegativeColumnKeepsTheVisibleTail) {
    term_set_attr(0x1E);
    // Ten characters from column -3: a, b and c fall left of the grid, d lands in column 0, and
    // the cursor ends at -3 + 10 = 7.
    term_goto(-3, 2);
    term_puts("abcdefghij");
    EXPECT_EQ(row_text(2, 0, 8), "defghij ");
    EXPECT_EQ(screen.rows[2][0].attr, 0x1E);
    EXPECT_EQ(screen.cursor_col, 7);
}

TEST_F(ScreenTest, PutsPastTheRightEdgeThenClearEolDoesNothing) {
    term_goto(screen.width - 2, 0);
    term_puts("vwxyz");
    EXPECT_EQ(row_text(0, screen.width - 2, 2), "vw");
    // The cursor moves on for characters that are not shown: 78 + 5 = 83. Clearing from there has
    // no cell to touch, and dirty, lowered by hand, must stay down.
    EXPECT_EQ(screen.cursor_col, screen.width + 3);
    screen.dirty = false;
    term_clear_eol();
    EXPECT_FALSE(screen.dirty);
    EXPECT_EQ(row_text(0, screen.width - 2, 2), "vw");
}

TEST_F(ScreenTest, PutsStoresEveryByteAsACharacter) {
    term_goto(0, 1);
    // A line end in the text is stored like any other character and does not move to the next row.
    // 0xff must arrive as 0xFF, not widened from a negative char.
    term_puts("a\nb\xff");
    EXPECT_EQ(screen.rows[1][1].ch, '\n');
    EXPECT_EQ(screen.rows[1][3].ch, 0xFF);
}

TEST_F(ScreenTest, ClearEolFromNegativeColumnBlanksWholeRowInCurrentAttribute) {
    term_goto(0, 3);
    term_puts("text");
    term_set_attr(0x47);
    term_goto(-5, 3);
    term_clear_eol();
    EXPECT_EQ(screen.rows[3][0], (Cell{' ', 0x47}));
    EXPECT_EQ(screen.rows[3][79], (Cell{' ', 0x47}));
    EXPECT_EQ(screen.cursor_col, screen.width);
}

TEST_F(ScreenTest, GotoClampsTheRowOnly) {
    // The row is forced into 0 to height - 1 because drawing indexes rows with it; the column may
    // stay at -4 so that text can enter from the left. The caret column is clamped.
    term_goto(5, screen.height + 10);
    EXPECT_EQ(screen.cursor_row, screen.height - 1);
    EXPECT_EQ(screen.cursor_col, 5);
    term_goto(-4, -2);
    EXPECT_EQ(screen.cursor_row, 0);
    EXPECT_EQ(screen.cursor_col, -4);
    EXPECT_EQ(screen.caret_col, 0);
}

TEST_F(ScreenTest, NewlineOnBottomRowScrollsInAPlainRow) {
    term_goto(0, 1);
    term_puts("second");
    // Set to differ from PLAIN_ATTR, to show that the row scrolled in does not take the current
    // attribute.
    term_set_attr(0x4F);
    term_goto(0, screen.height - 1);
    term_puts("last");
    term_newline();
    EXPECT_EQ(row_text(0, 0, 6), "second");
    EXPECT_EQ(row_text(screen.height - 2, 0, 4), "last");
    EXPECT_EQ(screen.rows[screen.height - 1][0], (Cell{' ', PLAIN_ATTR}));
    EXPECT_EQ(screen.cursor_col, 0);
    EXPECT_EQ(screen.caret_row, screen.height - 1);
}

TEST_F(ScreenTest, NewlineAboveBottomMovesDownWithoutScrolling) {
    term_goto(7, 4);
    term_newline();
    EXPECT_EQ(screen.cursor_row, 5);
    EXPECT_EQ(screen.cursor_col, 0);
    EXPECT_EQ(screen.caret_row, 5);
}

TEST_F(ScreenTest, CrLfAndLineFeedStopAtTheBottomRow) {
    term_goto(9, screen.height - 1);
    // Unlike term_newline, these two are meant to stop at the last row; the line feed keeps column
    // 9 and term_cr_lf goes to 0.
    term_line_feed();
    EXPECT_EQ(screen.cursor_row, screen.height - 1);
    EXPECT_EQ(screen.cursor_col, 9);
    term_cr_lf();
    EXPECT_EQ(screen.cursor_row, screen.height - 1);
    EXPECT_EQ(screen.cursor_col, 0);
}

TEST_F(ScreenTest, ClearUsesThePlainAttributeAndHomesTheTextCursorOnly) {
    term_set_attr(0x1F);
    // Moves the caret as well, so that the clear can be seen to leave it at column 10.
    term_place_cursor(10, 10);
    term_clear();
    EXPECT_EQ(screen.rows[5][5], (Cell{' ', PLAIN_ATTR}));
    EXPECT_EQ(screen.cursor_col, 0);
    EXPECT_EQ(screen.caret_col, 10);
}

// The asked rectangle, then what remains of it inside the 80 by 40 grid. One column and one row
// are added to w and h before clipping: {-2, 0, 5, 3} covers columns -2 to 3 and rows 0 to 3,
// which leaves 4 by 4.
struct RectCase {
    int col, row, w, h;
    int saved_col, saved_row, saved_w, saved_h;
};

class SaveRectTest : public ScreenTest, public ::testing::WithParamInterface<RectCase> {};

TEST_P(SaveRectTest, ClipsToTheGrid) {
    const RectCase& c = GetParam();
    SavedRect* saved = term_save_rect(c.col, c.row, c.w, c.h);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->col, c.saved_col);
    EXPECT_EQ(saved->row, c.saved_row);
    EXPECT_EQ(saved->width, c.saved_w);
    EXPECT_EQ(saved->height, c.saved_h);
    EXPECT_EQ(saved->cells.size(), static_cast<size_t>(c.saved_w * c.saved_h));
    // Restoring takes the same unclipped numbers as saving did, not the clipped ones in saved.
    term_restore_rect(c.col, c.row, c.w, c.h, saved);
}

INSTANTIATE_TEST_SUITE_P(Rects, SaveRectTest,
                         ::testing::Values(RectCase{-2, 0, 5, 3, 0, 0, 4, 4},    // shadow column and row included
                                           RectCase{10, 5, 20, 6, 10, 5, 21, 7},
                                           RectCase{75, 37, 10, 10, 75, 37, 5, 3},
                                           RectCase{0, -1, 79, 40, 0, 0, 80, 40}));

TEST_F(ScreenTest, SaveRectOutsideTheGridSavesNothing) {
    // Columns -10 to -5 lie wholly left of the grid and column 80 is one past the last, so there
    // is nothing to save and the result is null.
    EXPECT_EQ(term_save_rect(-10, 0, 5, 5), nullptr);
    EXPECT_EQ(term_save_rect(80, 0, 5, 5), nullptr);
}

TEST_F(ScreenTest, RestoreRectPutsTheCellsBack) {
    term_goto(0, 0);
    term_puts("keep");
    // Width 3 and height 0 save four cells of one row, just "keep". The fifth X lies outside and
    // survives the restore.
    SavedRect* saved = term_save_rect(0, 0, 3, 0);
    term_goto(0, 0);
    term_puts("XXXXX");
    term_restore_rect(0, 0, 3, 0, saved);
    EXPECT_EQ(row_text(0, 0, 5), "keepX");
    EXPECT_EQ(full_redraws, 0);
}

TEST_F(ScreenTest, RestoreRectWithNothingRedrawsEveryRow) {
    // Null is what a save with nothing inside the grid returns; restoring it falls back to the
    // redraw hook.
    term_restore_rect(0, 0, 10, 10, nullptr);
    EXPECT_EQ(full_redraws, 1);
}

TEST_F(ScreenTest, RestoreRectAfterShrinkSkipsCellsOutsideTheGrid) {
    // Saves columns 70 to 79 and rows 30 to 39. After the shrink only columns 70 to 74 and rows 30
    // to 34 still exist, and writing the others would run past the rows.
    SavedRect* saved = term_save_rect(70, 30, 9, 9);
    term_request_resize(75, 35);
    term_refresh();
    term_restore_rect(70, 30, 9, 9, saved);
    EXPECT_EQ(screen.width, 75);
}

TEST_F(ScreenTest, ResizeKeepsTopLeftAndPadsWithAttributeZero) {
    term_set_attr(0x1E);
    for (int row = 0; row < 40; ++row) {
        term_goto(0, row);
        term_clear_eol();
    }
    // Wider and lower at once: the request is only noted until term_refresh. Column 79 keeps its
    // old attribute, while columns 80 to 99 are new and get attribute 0.
    term_request_resize(100, 30);
    EXPECT_EQ(screen.resize, ResizeState::pending);
    term_refresh();
    EXPECT_EQ(screen.resize, ResizeState::applied);
    EXPECT_EQ(screen.width, 100);
    EXPECT_EQ(screen.height, 30);
    ASSERT_EQ(screen.rows.size(), 30u);
    EXPECT_EQ(screen.rows[29][79], (Cell{' ', 0x1E}));
    EXPECT_EQ(screen.rows[29][80], (Cell{' ', 0}));
    EXPECT_EQ(screen.rows[0][99], (Cell{' ', 0}));
    // The counter was zeroed before term_open, so this one call covers opening and resizing
    // together.
    EXPECT_EQ(setups, 1);
}

TEST_F(ScreenTest, ResizeRequestHasAFloorOfEightByEight) {
    term_request_resize(3, 2);
    EXPECT_EQ(screen.requested_width, 8);
    EXPECT_EQ(screen.requested_height, 8);
    term_refresh();
    EXPECT_EQ(screen.width, 8);
    EXPECT_EQ(screen.height, 8);
    // Asking for the size the grid already has must leave it usable: nine characters in the last
    // row show eight.
    term_request_resize(8, 8);
    term_refresh();
    term_goto(0, 7);
    term_puts("123456789");
    EXPECT_EQ(row_text(7), "12345678");
}

TEST_F(ScreenTest, ShrinkingKeepsTheCursorRowsInside) {
    // Row 39 does not exist after the shrink to 20 rows. Both positions move to 19, or the
    // term_putc below would write past the last row.
    term_place_cursor(3, 39);
    term_request_resize(80, 20);
    term_refresh();
    EXPECT_EQ(screen.cursor_row, 19);
    EXPECT_EQ(screen.caret_row, 19);
    term_putc('x');
    EXPECT_EQ(screen.rows[19][3].ch, 'x');
}

// Not on the fixture, as that opens the grid first. 300 is cut to 256 and 5 raised to 8; after
// term_open a further call changes nothing.
TEST(ScreenSizeTest, InitialSizeIsClampedAndOnlyBeforeTheGrid) {
    reset_screen();
    term_set_initial_size(300, 5);
    EXPECT_EQ(screen.width, 256);
    EXPECT_EQ(screen.height, 8);
    term_set_initial_size(100, 50);
    EXPECT_EQ(screen.requested_width, 100);
    ASSERT_TRUE(term_open(40));
    term_set_initial_size(20, 20);
    EXPECT_EQ(screen.width, 100);
    term_close();
    reset_screen();
}

struct CaretCase {
    int big_cursor;
    bool overwrite;
    CaretMode edit, plain;
};

class CaretTest : public ScreenTest, public ::testing::WithParamInterface<CaretCase> {};

TEST_P(CaretTest, EditCaretIsBigWhenExactlyOneOfBigCursorAndOverwrite) {
    const CaretCase& c = GetParam();
    // BigCursor is a global setting, so its old value is put back at the end for the tests that
    // follow.
    int saved = BigCursor;
    BigCursor = c.big_cursor;
    term_show_edit_cursor(c.overwrite);
    EXPECT_EQ(screen.caret, c.edit);
    term_show_cursor();
    EXPECT_EQ(screen.caret, c.plain);
    term_hide_cursor();
    EXPECT_EQ(screen.caret, CaretMode::hidden);
    BigCursor = saved;
}

// The edit caret is big when the two inputs differ, so overwriting shows a small caret if
// BigCursor is 1. The plain caret follows BigCursor alone.
INSTANTIATE_TEST_SUITE_P(Carets, CaretTest,
                         ::testing::Values(CaretCase{0, false, CaretMode::small, CaretMode::small},
                                           CaretCase{0, true, CaretMode::big, CaretMode::small},
                                           CaretCase{1, false, CaretMode::big, CaretMode::big},
                                           CaretCase{1, true, CaretMode::small, CaretMode::big}));

TEST_F(ScreenTest, RefreshSendsOneRepaintPerChangeAndNoneWhileSuppressed) {
    TestHost counting;
    host = &counting;
    // Opening leaves the grid dirty, so the first refresh repaints and the second finds nothing
    // new. Two characters make one repaint.
    term_refresh();
    term_refresh();
    EXPECT_EQ(counting.repaints, 1);
    term_putc('a');
    term_putc('b');
    term_refresh();
    EXPECT_EQ(counting.repaints, 2);
    screen.repaint_suppressed = true;
    // The change made while suppressed is not lost: the first refresh after suppression ends sends
    // it.
    term_putc('c');
    term_refresh();
    EXPECT_EQ(counting.repaints, 2);
    screen.repaint_suppressed = false;
    term_refresh();
    EXPECT_EQ(counting.repaints, 3);
    host = nullptr;
}

// Wide characters: W is a wide character written with term_put_wide, shown as "W>"
// (its two cells); every other letter is a plain cell.
constexpr uint32_t WIDE = CELL_CODE_POINT | 0x65E5;

void put(int col, int row, const char* text) {
    term_goto(col, row);
    for (const char* p = text; *p; ++p)
        if (*p == 'W') term_put_wide(WIDE);
        else term_putc(static_cast<unsigned char>(*p));
}

// Turns cells into letters for comparing: W for the first half, > for the second, ASCII as itself
// and ? for anything else.
std::string shape(int row, int from, int count) {
    std::string text;
    for (int col = from; col < from + count; ++col) {
        uint32_t ch = screen.rows[row][col].ch;
        text += ch == WIDE ? 'W' : ch == CELL_WIDE_TAIL ? '>' : ch < 128 ? static_cast<char>(ch) : '?';
    }
    return text;
}

// The lambdas in the table capture nothing, so they fit a plain function pointer; each runs on a
// freshly opened grid.
struct WideCase {
    const char* name;
    void (*draw)();
    int from, count;
    const char* expected;
};

class WideTest : public ScreenTest, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideTest, NoHalfOfAWideCharacterStaysAlone) {
    const WideCase& c = GetParam();
    c.draw();
    EXPECT_EQ(shape(0, c.from, c.count), c.expected) << c.name;
}

// Writing over one half blanks the other. In "wide over two halves" the row is aW>W>; the new W
// takes columns 2 and 3, so the halves left in columns 1 and 4 turn into blanks. A wide character
// with just one cell inside the grid, at either edge, leaves a blank there, and so does a second
// half with no first half before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideTest,
    ::testing::Values(
        WideCase{"two cells, cursor two on", [] { put(0, 0, "aWb"); }, 0, 5, "aW>b "},
        WideCase{"overwriting the second half", [] { put(0, 0, "WW"); put(1, 0, "x"); }, 0, 5, " xW> "},
        WideCase{"overwriting the first half", [] { put(0, 0, "WW"); put(2, 0, "x"); }, 0, 5, "W>x  "},
        WideCase{"wide over two halves", [] { put(0, 0, "aWW"); put(2, 0, "W"); }, 0, 6, "a W>  "},
        WideCase{"no room at the right edge", [] { put(78, 0, "aW"); }, 76, 4, "  a "},
        WideCase{"first half left of the grid", [] { put(-1, 0, "Wa"); }, 0, 3, " a "},
        WideCase{"a tail alone at the left edge", [] { term_goto(0, 0); term_putc(CELL_WIDE_TAIL); }, 0, 2, "  "},
        WideCase{"a tail after a tail",
                 [] { put(0, 0, "W"); term_goto(2, 0); term_putc(CELL_WIDE_TAIL); }, 0, 4, "W>  "},
        WideCase{"clear to end from a second half", [] { put(0, 0, "aWb"); term_goto(2, 0); term_clear_eol(); },
                 0, 4, "a   "},
        WideCase{"shrink cuts a wide character",
                 [] {
                     // Takes columns 77 and 78. Width 78 keeps just column 77, so the half left
                     // there becomes a blank.
                     put(77, 0, "W");
                     term_request_resize(78, 40);
                     term_refresh();
                 },
                 76, 2, "  "},
        WideCase{"restore brings back the halves outside the rectangle",
                 [] {
                     put(0, 0, "aWWb");
                     // Columns 2 and 3 hold the second half of one W and the first half of the
                     // next. Drawing xy blanks their partners in columns 1 and 4, so the restore
                     // has to bring those back as well.
                     SavedRect* saved = term_save_rect(2, 0, 1, 0);
                     put(2, 0, "xy");
                     EXPECT_EQ(shape(0, 0, 6), "a xy b");
                     term_restore_rect(2, 0, 1, 0, saved);
                 },
                 0, 6, "aW>W>b"},
        WideCase{"restore cuts what was drawn meanwhile",
                 [] {
                     put(0, 0, "abcd");
                     SavedRect* saved = term_save_rect(1, 0, 1, 0);
                     put(0, 0, "WW");
                     // Putting b and c back leaves the first half in column 0 and the second half
                     // in column 3 without partners; both become blanks.
                     term_restore_rect(1, 0, 1, 0, saved);
                 },
                 0, 4, " bc "},
        WideCase{"restore after a shrink",
                 [] {
                     put(76, 0, "abW");
                     SavedRect* saved = term_save_rect(76, 0, 3, 0);
                     put(76, 0, "cdef");
                     // The saved W needs columns 78 and 79, but the last column is now 78, so a
                     // blank goes there instead of half a character.
                     term_request_resize(79, 40);
                     term_refresh();
                     term_restore_rect(76, 0, 3, 0, saved);
                 },
                 76, 3, "ab "}));

TEST_F(ScreenTest, WideCharacterKeepsTheAttributeInBothCells) {
    term_set_attr(0x1E);
    put(0, 0, "W");
    EXPECT_EQ(screen.rows[0][0], (Cell{WIDE, 0x1E}));
    EXPECT_EQ(screen.rows[0][1], (Cell{CELL_WIDE_TAIL, 0x1E}));
    EXPECT_EQ(screen.cursor_col, 2);
}

TEST(PaletteTest, NamesAndOddEntries) {
    EXPECT_STREQ(palette_names[3], "Cyan");
    EXPECT_EQ(palette[3], 0x2255AAu);
    EXPECT_EQ(palette[6], 0xAAAA00u);
    EXPECT_STREQ(palette_names[7], "Light Grey");
    EXPECT_STREQ(palette_names[15], "White");
}

}  // namespace

namespace {

std::vector<uint32_t> cluster_of(uint32_t ch) {
    // Not initialised here, so cell_cluster must set it to 0 for a cell that stands for no
    // cluster; the result is then an empty vector.
    int count;
    const uint32_t* points = cell_cluster(ch, count);
    return std::vector<uint32_t>(points, points + count);
}

}  // namespace

TEST_F(ScreenTest, ClusterCellsStandForTheirCodePointsInEveryCopyOfTheGrid) {
    const uint32_t q_tilde[] = {'q', 0x303}, q_two[] = {'q', 0x303, 0x323}, dev[] = {0x915, 0x94D};
    uint32_t a = term_cluster_cell(q_tilde, 2), b = term_cluster_cell(q_two, 3), c = term_cluster_cell(dev, 2);
    // The top byte marks the kind of cell and the rest selects the stored code points, which is
    // why a whole cluster fits in one cell value.
    EXPECT_EQ(a & 0xFF000000u, CELL_CLUSTER);
    EXPECT_EQ(term_cluster_cell(q_tilde, 2), a);  // the same code points, the same cell
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(cluster_of(a), std::vector<uint32_t>(q_tilde, q_tilde + 2));
    EXPECT_EQ(cluster_of(b), std::vector<uint32_t>(q_two, q_two + 3));
    EXPECT_EQ(cluster_of(c), std::vector<uint32_t>(dev, dev + 2));
    // A single code point is its own cell; other cells have no cluster.
    const uint32_t alone[] = {0xE9}, ascii[] = {'x'};
    EXPECT_EQ(term_cluster_cell(alone, 1), CELL_CODE_POINT | 0xE9);
    EXPECT_EQ(term_cluster_cell(ascii, 1), uint32_t{'x'});
    EXPECT_TRUE(cluster_of(CELL_CODE_POINT | 0x303).empty());
    EXPECT_TRUE(cluster_of(CELL_WIDE_TAIL | CELL_CLUSTER).empty());
    EXPECT_TRUE(cluster_of(CELL_CLUSTER | 0xFFFFFF).empty());  // no such entry
    // A pile of marks keeps its first ones.
    std::vector<uint32_t> pile(40, 0x301);
    // 40 code points, a base and 39 marks; the cell keeps the first MAX_POINTS of them.
    pile[0] = 'z';
    EXPECT_EQ(cluster_of(term_cluster_cell(pile.data(), 40)).size(), size_t{ClusterStore::MAX_POINTS});

    // Saved and restored, scrolled and compared, a cluster cell is its value.
    term_goto(0, 0);
    term_putc(a);
    term_putc(c);
    // Width 2 saves three cells, the two clusters and the blank after them, the same three that
    // xyz overwrites.
    SavedRect* saved = term_save_rect(0, 0, 2, 0);
    term_goto(0, 0);
    term_puts("xyz");
    term_restore_rect(0, 0, 2, 0, saved);
    EXPECT_EQ(screen.rows[0][0].ch, a);
    EXPECT_EQ(screen.rows[0][1].ch, c);
    EXPECT_FALSE(screen.rows[0][0] == (Cell{b, screen.rows[0][0].attr}));
}

TEST_F(ScreenTest, AFullClusterStoreLeavesTheBaseAlone) {
    uint32_t points[2] = {'a', 0x300};
    // Fills the store with different pairs by changing the base each time. SetUp has reset the
    // screen, so all MAX_ENTRIES must still fit.
    for (size_t i = 0; i < ClusterStore::MAX_ENTRIES; ++i) {
        points[0] = 0x4E00 + static_cast<uint32_t>(i);
        ASSERT_NE(term_cluster_cell(points, 2) & CELL_CLUSTER, 0u);
    }
    points[0] = 'a';
    // With no room for a new entry the mark is dropped and the base comes back as an ordinary
    // cell.
    EXPECT_EQ(term_cluster_cell(points, 2), uint32_t{'a'});
    points[0] = 0x4E00;  // one stored before still has its cell
    EXPECT_EQ(cluster_of(term_cluster_cell(points, 2)).size(), size_t{2});
    // The reset empties the store, so even the first entry's cell value no longer stands for
    // anything.
    reset_screen();
    EXPECT_TRUE(cluster_of(CELL_CLUSTER).empty());
}
