/*
 * Exercises the falling-block game through its global state: a test sets up `game` by hand or with
 * the game's own calls, then compares cells, score and screen with what is expected. The well also
 * holds the falling piece, so a look at the well sees the piece and the landed blocks together.
 * BlocksGameTest calls single steps such as rotate, land and game_tick directly. PlayGameTest
 * queues keys first and then calls play_game or finish_game, which read those keys before they
 * return, so the keys have to be in place before the call.
 */
#include "games/blocks_game.h"

#include <set>
#include <utility>
#include <vector>

#include "config/config.h"
#include "display/message_line.h"
#include "games/record_file.h"
#include "term/input.h"
#include "term/screen.h"
#include "games_fixture.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Reads the piece's own four coordinates, not the well. In a set the order of the cells drops out,
// so a turned piece is compared by shape and place alone.
Cells piece_cells() {
    Cells cells;
    for (int i = 0; i < 4; ++i) cells.insert({game.piece.col[i], game.piece.row[i]});
    return cells;
}

// Pairs are (column, row), although the well is indexed [row][col]. Any nonzero value counts as
// filled, the falling piece's cells included.
Cells filled_cells() {
    Cells cells;
    for (int row = 0; row < WELL_ROWS; ++row)
        for (int col = 0; col < WELL_COLS; ++col)
            if (game.well[row][col]) cells.insert({col, row});
    return cells;
}

// The default -1 matches no column and gives a full row. A column passed as `except` is emptied,
// not left as it was.
void fill_row(int row, int except = -1) {
    for (int col = 0; col < WELL_COLS; ++col) game.well[row][col] = col == except ? 0 : 1;
}

class BlocksGameTest : public GamesTest {
protected:
    void SetUp() override {
        GamesTest::SetUp();
        clear_game();
    }
    // Each step has to succeed, so rows_down must stay below the distance to the landing place: a
    // failed step lands the piece and puts the next one at the top. ASSERT_TRUE leaves only this
    // helper, not the calling test.
    void start(PieceShape shape, bool mirrored, int rows_down = 0) {
        place_piece(shape, mirrored);
        for (int i = 0; i < rows_down; ++i) ASSERT_TRUE(step_down());
    }
};

TEST_F(BlocksGameTest, PiecesStartAtTheTopAndAreWrittenIntoTheWell) {
    const struct {
        PieceShape shape;
        bool mirrored;
        Cells cells;
        bool rotatable;
    } cases[] = {
        {SHAPE_Z_S, false, {{3, 0}, {2, 0}, {3, 1}, {4, 1}}, true},
        {SHAPE_Z_S, true, {{3, 0}, {4, 0}, {3, 1}, {2, 1}}, true},
        {SHAPE_T, false, {{3, 0}, {4, 0}, {2, 0}, {3, 1}}, true},
        {SHAPE_J_L, false, {{3, 0}, {4, 0}, {2, 0}, {2, 1}}, true},
        {SHAPE_J_L, true, {{3, 0}, {4, 0}, {2, 0}, {4, 1}}, true},
        {SHAPE_O, false, {{3, 0}, {4, 0}, {3, 1}, {4, 1}}, false},
        {SHAPE_I, true, {{3, 0}, {4, 0}, {2, 0}, {5, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.mirrored);
        clear_game();
        place_piece(c.shape, c.mirrored);
        EXPECT_EQ(piece_cells(), c.cells);
        EXPECT_EQ(filled_cells(), c.cells);
        // Entry 0 is the pivot of the rotation tests and starts at (3, 0) for each shape listed.
        EXPECT_EQ(game.piece.col[0], 3);
        EXPECT_EQ(game.piece.row[0], 0);
        EXPECT_EQ(game.piece.rotatable, c.rotatable);
    }
}

// A turn takes an offset (dx, dy) from the pivot to (-dy, dx), with rows counted downwards. For
// the T with its pivot at (3, 2), cell (4, 2) goes to (3, 3), (2, 2) to (3, 1) and (3, 3) to (2,
// 2). If one target is filled or outside the well, the whole piece stays as it is.
TEST_F(BlocksGameTest, RotationTurnsAboutThePivotOrNotAtAll) {
    const struct {
        const char* name;
        PieceShape shape;
        int rows_down;
        Cells blocked;
        Cells after;
    } cases[] = {
        {"T turns clockwise", SHAPE_T, 2, {}, {{3, 2}, {3, 3}, {3, 1}, {2, 2}}},
        {"I turns upright", SHAPE_I, 2, {}, {{3, 2}, {3, 3}, {3, 1}, {3, 4}}},
        {"I at the top stays flat", SHAPE_I, 0, {}, {{3, 0}, {4, 0}, {2, 0}, {5, 0}}},
        {"O never turns", SHAPE_O, 2, {}, {{3, 2}, {4, 2}, {3, 3}, {4, 3}}},
        {"a filled cell blocks it", SHAPE_T, 2, {{3, 1}}, {{3, 2}, {4, 2}, {2, 2}, {3, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_game();
        start(c.shape, false, c.rows_down);
        // Obstacles go in only after the piece has come down, because (3, 1) lies on the T's own
        // path.
        for (auto [col, row] : c.blocked) game.well[row][col] = 1;
        rotate();
        EXPECT_EQ(piece_cells(), c.after);
        // The well must hold the piece and the obstacles and nothing else, so a cell left behind
        // at the old position would show up here.
        Cells filled = c.after;
        filled.insert(c.blocked.begin(), c.blocked.end());
        EXPECT_EQ(filled_cells(), filled);
    }
}

TEST_F(BlocksGameTest, FourTurnsBringAPieceBack) {
    // Three rows down there is room above the pivot. At the top a turn can be refused, and four
    // refused turns would also leave the piece where it was.
    start(SHAPE_J_L, true, 3);
    Cells before = piece_cells();
    for (int i = 0; i < 4; ++i) rotate();
    EXPECT_EQ(piece_cells(), before);
}

TEST_F(BlocksGameTest, ShiftStopsAtTheWallsAndAtFilledCells) {
    start(SHAPE_I, false);
    for (int i = 0; i < 5; ++i) shift(-1);
    EXPECT_EQ(piece_cells(), (Cells{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
    for (int i = 0; i < 9; ++i) shift(1);
    EXPECT_EQ(piece_cells(), (Cells{{4, 0}, {5, 0}, {6, 0}, {7, 0}}));
    game.well[0][3] = 1;
    EXPECT_FALSE(can_move(-1, 0));
    shift(-1);
    EXPECT_EQ(piece_cells(), (Cells{{4, 0}, {5, 0}, {6, 0}, {7, 0}}));
    EXPECT_TRUE(can_move(0, 1));
}

TEST_F(BlocksGameTest, APieceFallsToTheFloorLandsAndTheNextOneAppears) {
    start(SHAPE_I, false);
    int moves = 0;
    while (step_down()) ++moves;
    // Row 0 to row 15 takes 15 moves. The sixteenth call returns false after landing the piece and
    // placing the next, which is why the piece is back in row 0. Four of the eight columns are
    // filled, so nothing is scored.
    EXPECT_EQ(moves, 15);
    for (int col = 2; col <= 5; ++col) EXPECT_TRUE(game.well[15][col]) << col;
    EXPECT_EQ(game.piece.row[0], 0);
    EXPECT_FALSE(game.over);
    EXPECT_EQ(game.score, 0);
}

TEST_F(BlocksGameTest, ThePieceStepsDownOnceEveryFallDelayPlusTwoTicks) {
    for (int delay : {64, 13, 1}) {
        clear_game();
        start(SHAPE_O, false);
        // Both get the same value so that the first step takes as long as the later ones. With a
        // delay of 13 the steps come on ticks 15, 30 and 45.
        game.fall_delay = game.ticks = delay;
        std::vector<int> steps;
        // Three intervals bring the piece down to row 3 only, so the floor plays no part and each
        // step is exactly one row.
        for (int tick = 1; tick <= 3 * (delay + 2); ++tick) {
            int row = game.piece.row[0];
            bool stepped = game_tick();
            EXPECT_EQ(stepped, game.piece.row[0] == row + 1) << "delay " << delay << " tick " << tick;
            if (stepped) steps.push_back(tick);
        }
        EXPECT_EQ(steps, (std::vector<int>{delay + 2, 2 * (delay + 2), 3 * (delay + 2)})) << "delay " << delay;
    }
}

TEST_F(BlocksGameTest, LandingClearsFullRowsAndScoresOneEach) {
    const struct {
        const char* name;
        std::vector<int> full, partial;  // partial rows lack column 0
        int score;
        int fall_delay;
        std::vector<int> partial_after;
    } cases[] = {
        {"one row", {15}, {14}, 1, 60, {15}},
        {"two rows at once", {14, 15}, {13}, 2, 56, {15}},
        {"rows apart", {12, 15}, {13, 14}, 2, 56, {14, 15}},
        {"no full row", {}, {15}, 0, 64, {15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_game();
        for (int row : c.full) fill_row(row);
        for (int row : c.partial) fill_row(row, 0);
        // No piece is placed: land works on the well as it stands. It removes the full rows and
        // lowers what is above them; with rows 12 and 15 full, rows 13 and 14 each sink by one, to
        // 14 and 15.
        land();
        EXPECT_FALSE(game.over);
        EXPECT_EQ(game.score, c.score);
        EXPECT_EQ(game.fall_delay, c.fall_delay);
        Cells expected;
        for (int row : c.partial_after)
            for (int col = 1; col < WELL_COLS; ++col) expected.insert({col, row});
        EXPECT_EQ(filled_cells(), expected);
        if (c.score > 0) {
            EXPECT_EQ(row_text(24, 0, 16), "Tetris score: " + std::to_string(c.score) + " ");
        }
    }
}

TEST_F(BlocksGameTest, AFilledTopRowEndsTheGame) {
    fill_row(15);
    // One filled cell in row 0 is enough. The score stays 0 although row 15 is full, so the end of
    // the game is decided before any row is cleared.
    game.well[0][4] = 1;
    land();
    EXPECT_TRUE(game.over);
    EXPECT_EQ(game.score, 0);
}

TEST_F(BlocksGameTest, TheFallDelayShrinksWithEveryRowAndStopsAtThirteen) {
    std::vector<int> delays{game.fall_delay};
    for (int i = 0; i < 16; ++i) {
        clear_row(15);
        delays.push_back(game.fall_delay);
    }
    // The values fit a loss of delay / 14 in whole numbers: 64 loses 4, 52 loses 3 and 26 loses 1.
    // At 13 the quotient is 0, so the delay stays there.
    EXPECT_EQ(delays, (std::vector<int>{64, 60, 56, 52, 49, 46, 43, 40, 38, 36, 34, 32, 30, 28, 26, 25, 24}));
    // Row 15 is empty here, yet each call counts: clear_row does not check that the row is full.
    // 16 + 200 calls give the score of 216.
    for (int i = 0; i < 200; ++i) clear_row(15);
    EXPECT_EQ(game.fall_delay, 13);
    EXPECT_EQ(game.score, 216);
}

TEST_F(BlocksGameTest, ScoreLineShowsTheRecordRightAligned) {
    show_game_score(3);
    EXPECT_EQ(row_text(24), "Tetris score: 3" + std::string(65, ' '));
    game_record = {17, "Eve"};
    show_game_score(4);
    std::string record = "The record is 17, by Eve";
    // 15 columns of score, 40 blanks, 24 columns of record and one closing blank make 80.
    EXPECT_EQ(row_text(24), "Tetris score: 4" + std::string(80 - 15 - 1 - record.size(), ' ') + record + " ");
    EXPECT_EQ(attr_at(0, 24), UICol);
    // A UTF-8 name is placed by its cells: "Zoë 日本" takes 8 (the wide pair two each).
    game_record = {17, "Zo\xC3\xAB \xE6\x97\xA5\xE6\x9C\xAC"};
    show_game_score(4);
    // The text before the name takes 21 columns and the name 8, which end in column 78, so the
    // text starts in column 50 and the name in 71. Counting the name's 11 bytes instead would
    // start the text in column 47.
    EXPECT_EQ(screen.rows[24][50].ch, 'T');
    EXPECT_EQ(screen.rows[24][71].ch, 'Z');
    EXPECT_EQ(screen.rows[24][73].ch, CELL_CODE_POINT | 0xEB);
    EXPECT_EQ(screen.rows[24][75].ch, CELL_CODE_POINT | 0x65E5);
    EXPECT_EQ(screen.rows[24][76].ch, CELL_WIDE_TAIL);
    EXPECT_EQ(screen.rows[24][77].ch, CELL_CODE_POINT | 0x672C);
    EXPECT_EQ(screen.rows[24][78].ch, CELL_WIDE_TAIL);
    EXPECT_EQ(screen.rows[24][79].ch, uint32_t(' '));
}

TEST_F(BlocksGameTest, CellsAreDrawnInTheFoldColours) {
    // Both halves of the attribute serve as backgrounds: a filled cell takes the 4 and shows as
    // 0x40, an empty one takes the E and shows as 0xE0.
    FoldCol = 0x4E;
    start(SHAPE_O, false);
    draw_changed_cells();
    // Cell (3, 0) covers columns 26 and 27 of row 3 on an 80 x 25 screen.
    EXPECT_EQ(attr_at(26, 3), 0x40);
    EXPECT_EQ(attr_at(27, 3), 0x40);
    EXPECT_EQ(attr_at(20, 3), 0xE0);
    // Column 35 is the right half of the last cell, (7, 15): 20 + 2 * 7 + 1, in row 3 + 15.
    EXPECT_EQ(attr_at(35, 18), 0xE0);
    EXPECT_EQ(row_text(3, 20, 16), std::string(16, ' '));
}

class PlayGameTest : public BlocksGameTest {};

TEST_F(PlayGameTest, QuitKeysLeaveAtOnceWithoutARecord) {
    const struct {
        const char* name;
        int code, modifiers;
    } cases[] = {{"Esc", 27, 0}, {"ctrl+G", 7, MOD_CTRL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the message is emptied each time; the check below then
        // shows that quitting sets none.
        message_text[0] = '\0';
        special(VK_LEFT);
        special(VK_UP);
        key(c.code, c.modifiers);
        play_game();
        EXPECT_TRUE(script_used_exactly());
        EXPECT_FALSE(game.over);
        // Sixteen dashes span eight cells of two columns each, and rows 2 and 19 enclose the 16
        // rows of the well.
        EXPECT_EQ(row_text(2, 19, 18), "+----------------+");
        EXPECT_EQ(row_text(19, 19, 18), "+----------------+");
        EXPECT_EQ(row_text(24, 0, 15), "Tetris score: 0");
        EXPECT_FALSE(std::filesystem::exists(record_path()));
        EXPECT_EQ(std::string(message_text), "");
        EXPECT_NE(screen.caret, CaretMode::hidden);
        EXPECT_EQ(screen.attr, NormCol);
    }
}

TEST_F(PlayGameTest, FirstGameWithoutARecordAsksForANameAndWritesTheFile) {
    chars("Zed");
    special(VK_ENTER);
    // Without a record even a score of 0 is good enough for the name prompt.
    game.score = 0;
    finish_game();
    EXPECT_TRUE(script_used_exactly());
    EXPECT_EQ(game_record.score, 0);
    EXPECT_EQ(game_record.name, "Zed");
    GameRecord stored = read_record_file(record_path());
    EXPECT_EQ(stored.score, 0);
    EXPECT_EQ(stored.name, "Zed");
    EXPECT_EQ(std::string(message_text), "Tetris score: 0");
}

TEST_F(PlayGameTest, ABetterScoreOffersTheOldNameAndAWorseOneAsksNothing) {
    ASSERT_TRUE(write_record_file(record_path(), {5, "Ann"}));
    game_record = read_record_file(record_path());
    // Equal to the record is not better, so no prompt may appear; none of its keys are queued.
    game.score = 5;
    finish_game();
    EXPECT_TRUE(script_used_exactly());
    EXPECT_EQ(std::string(message_text), "Tetris score: 5");

    // End puts the caret behind the offered "Ann", so the typed letter makes it "Anne".
    special(VK_END);
    chars("e");
    special(VK_ENTER);
    game.score = 6;
    finish_game();
    EXPECT_TRUE(script_used_exactly());
    GameRecord stored = read_record_file(record_path());
    EXPECT_EQ(stored.score, 6);
    EXPECT_EQ(stored.name, "Anne");
}

TEST_F(PlayGameTest, DroppedPiecesFillTheMiddleUntilTheGameEndsAndAsksForAName) {
    // Unshifted pieces stay in columns 2-5, so no row fills and the score is 0.
    for (int i = 0; i < 30; ++i) special(VK_DOWN);
    // Each unshifted piece covers column 3 and raises the stack by at least one row, so 16 pieces
    // fill the well at the latest. Down keys left over must not get into the name.
    chars("Zed");
    special(VK_ENTER);
    play_game();
    EXPECT_TRUE(game.over);
    EXPECT_TRUE(script_used_exactly());
    GameRecord stored = read_record_file(record_path());
    EXPECT_EQ(stored.score, 0);
    EXPECT_EQ(stored.name, "Zed");
    EXPECT_EQ(std::string(message_text), "Tetris score: 0");
    EXPECT_NE(screen.caret, CaretMode::hidden);
}

TEST_F(PlayGameTest, TheRecordIsLoadedForTheScoreLine) {
    // SetUp has reset the record in memory, so the 8 can only come from the file that play_game
    // reads.
    ASSERT_TRUE(write_record_file(record_path(), {8, "Kim"}));
    key(27);
    play_game();
    EXPECT_EQ(game_record.score, 8);
    EXPECT_NE(row_text(24).find("The record is 8, by Kim"), std::string::npos);
}

}  // namespace
