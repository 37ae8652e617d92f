// The falling-blocks game of the "Relax..." command: an 8 x 16 well, four-cell pieces.
#pragma once
#include <cstdint>

#include "games/record_file.h"

constexpr int WELL_COLS = 8, WELL_ROWS = 16;
constexpr int START_FALL_DELAY = 64;
constexpr int TICK_MS = 3;

struct Piece {
    int col[4], row[4];  // cell 0 is the pivot
    bool rotatable;
};

enum PieceShape { SHAPE_Z_S = 0, SHAPE_T = 1, SHAPE_J_L = 2, SHAPE_O = 3, SHAPE_I = 4 };

struct BlocksGame {
    uint8_t well[WELL_ROWS][WELL_COLS];  // nonzero: filled; the falling piece included
    uint8_t shown[WELL_ROWS][WELL_COLS];  // what the screen shows; 0xFF matches nothing
    Piece piece;
    int fall_delay;
    int ticks;  // counts down to the next step
    int score;
    bool over;
};

extern BlocksGame game;
// The best score so far, kept for the whole run once loaded.
extern GameRecord game_record;

// An empty well, score 0, the starting delay, no piece.
void clear_game();
// Writes the given piece at the top of the well without a test.
void place_piece(PieceShape shape, bool mirrored);
void new_piece();
bool can_move(int dx, int dy);
void shift(int dx);
void rotate();
bool step_down();
// One tick of 3 ms: the piece steps down once every fall delay + 2 ticks.
// True when it stepped.
bool game_tick();
void drop();
void land();
void clear_row(int row);
void show_game_score(int score);
// Paints the cells that differ from what the screen shows.
void draw_changed_cells();
// The end of a game: the record, its file and the score message.
void finish_game();
void play_game();

// Tests: no game, no record loaded.
void reset_blocks_game();
