// The falling-blocks game: pieces, the well, scoring, speed and the game loop.
#include "games/blocks_game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "loop/commands.h"
#include "term/input.h"
#include "term/keys.h"
#include "term/screen.h"
#include "ui/frame.h"
#include "ui/prompts.h"
#include "util/text.h"

// Runs the game on one shared well in which the falling piece is stored as filled cells, like the
// cells already at rest. Code that tests or moves the piece therefore lifts it out with
// put_piece(0) and writes it back with put_piece(1). play_game turns keys and clock time into
// shift, rotate, drop and game_tick; a step that cannot go down ends in land, which clears rows or
// ends the game. Drawing is separate: draw_changed_cells compares the well with what was last
// painted. clear_game and then new_piece must run before any move, because clear_game does not set
// the piece.
BlocksGame game;
// Starts with score -1, which play_game takes as "not loaded yet" and finish_game as "any score
// beats it".
GameRecord game_record;

namespace {

// Each cell is {column, row} in the well, and the first one becomes the pivot that rotate() turns
// the others around. Only the square has rotatable false.
struct PieceStart {
    int cells[4][2];
    bool rotatable;
};

// Indexed by shape, then mirror image.
const PieceStart piece_starts[5][2] = {
    {{{{3, 0}, {2, 0}, {3, 1}, {4, 1}}, true}, {{{3, 0}, {4, 0}, {3, 1}, {2, 1}}, true}},
    {{{{3, 0}, {4, 0}, {2, 0}, {3, 1}}, true}, {{{3, 0}, {4, 0}, {2, 0}, {3, 1}}, true}},
    {{{{3, 0}, {4, 0}, {2, 0}, {2, 1}}, true}, {{{3, 0}, {4, 0}, {2, 0}, {4, 1}}, true}},
    {{{{3, 0}, {4, 0}, {3, 1}, {4, 1}}, false}, {{{3, 0}, {4, 0}, {3, 1}, {4, 1}}, false}},
    {{{{3, 0}, {4, 0}, {2, 0}, {5, 0}}, true}, {{{3, 0}, {4, 0}, {2, 0}, {5, 0}}, true}},
};

// Indexes the well without a bounds test, so the piece's coordinates must be inside it. Callers
// change them only after free_cell has accepted the new cells.
void put_piece(uint8_t value) {
    for (int i = 0; i < 4; ++i) game.well[game.piece.row[i]][game.piece.col[i]] = value;
}

// The bounds are tested before the well is indexed, so any coordinates may be passed. Rows above
// the top count as not free, which also stops turns that would stick out there.
bool free_cell(int col, int row) {
    return col >= 0 && col < WELL_COLS && row >= 0 && row < WELL_ROWS && game.well[row][col] == 0;
}

// Cell width and height in screen characters, and the screen position of the well's top left cell.
struct Geometry {
    int cw, ch, x0, y0;
};

// On an 80 x 25 screen a cell is 78 / 32 = 2 wide and 21 / 16 = 1 high, and the well starts at
// column (80 - 16 - 2) / 3 = 20 and row (5 + 2) / 2 = 3. The lower limit of 1 keeps cells from
// vanishing on a small screen and leaves column 0 and row 0 for the frame.
Geometry geometry() {
    Geometry g;
    g.ch = std::max((screen.height - 4) / WELL_ROWS, 1);
    g.cw = std::max((screen.width - 2) / (4 * WELL_COLS), 1);
    g.x0 = std::max((screen.width - WELL_COLS * g.cw - 2) / 3, 1);
    g.y0 = std::max(((screen.height - 4) % WELL_ROWS + 2) / 2, 1);
    return g;
}

void draw_cell(const Geometry& g, int col, int row) {
    // Only blanks are written, so the colour sits in the high four bits: a filled cell keeps those
    // of FoldCol, an empty one gets the low four moved up. A FoldCol of 0x1F would give 0x10 and
    // 0xF0.
    Attr attr = game.well[row][col] ? static_cast<Attr>(FoldCol & 0xF0) : static_cast<Attr>((FoldCol << 4) & 0xFF);
    term_set_attr(attr);
    for (int y = g.y0 + row * g.ch; y < g.y0 + (row + 1) * g.ch; ++y) {
        // A cell is at least one row high, so on a low screen the well can reach past the bottom;
        // those rows are skipped.
        if (!row_on_screen(y)) continue;
        term_goto(g.x0 + col * g.cw, y);
        put_blanks(g.cw);
    }
}

// 27 is the Esc character.
bool quit_key(KeyCode key) { return key_byte(key) == 27 || key == KEY_CTRL_G; }

}  // namespace

void clear_game() {
    std::memset(game.well, 0, sizeof game.well);
    // The drawing code compares with 0 or 1, so 0xFF makes the next draw paint the whole well.
    std::memset(game.shown, 0xFF, sizeof game.shown);
    game.fall_delay = START_FALL_DELAY;
    game.ticks = START_FALL_DELAY;
    game.score = 0;
    game.over = false;
}

// Fills the cells even where the well is already filled; can_move is not asked.
void place_piece(PieceShape shape, bool mirrored) {
    const PieceStart& start = piece_starts[shape][mirrored ? 1 : 0];
    for (int i = 0; i < 4; ++i) {
        game.piece.col[i] = start.cells[i][0];
        game.piece.row[i] = start.cells[i][1];
    }
    game.piece.rotatable = start.rotatable;
    put_piece(1);
}

// The five shapes are equally likely. The mirror image matters only for Z/S and J/L, whose two
// forms come up one time in ten each; for the other shapes both table entries are the same.
void new_piece() {
    int shape = std::rand() % 5;
    bool mirrored = std::rand() & 1;
    place_piece(static_cast<PieceShape>(shape), mirrored);
}

// The piece is lifted out first, since otherwise its own cells would block it: a flat bar moving
// one column right enters three cells it already fills. It is back in place on return, whatever
// the answer.
bool can_move(int dx, int dy) {
    put_piece(0);
    bool free = true;
    for (int i = 0; i < 4; ++i) free = free && free_cell(game.piece.col[i] + dx, game.piece.row[i] + dy);
    put_piece(1);
    return free;
}

void shift(int dx) {
    if (!can_move(dx, 0)) return;
    // The old cells must be emptied before the columns change, as put_piece finds them through the
    // piece's coordinates.
    put_piece(0);
    for (int& col : game.piece.col) col += dx;
    put_piece(1);
}

// A quarter turn clockwise about cell 0: an offset (x, y) from the pivot becomes (-y, x). With the
// pivot at column 3, row 5, the cell to its right (4, 5) goes to column 3 + 5 - 5 = 3, row 5 + 4 -
// 3 = 6, just below. A turn that does not fit is dropped without trying a neighbouring position.
void rotate() {
    if (!game.piece.rotatable) return;
    Piece turned = game.piece;
    int p = turned.col[0], q = turned.row[0];
    for (int i = 1; i < 4; ++i) {
        // Reads from game.piece, because turned.col[i] has already been overwritten when the row
        // is computed.
        turned.col[i] = p + q - game.piece.row[i];
        turned.row[i] = q + game.piece.col[i] - p;
    }
    put_piece(0);
    bool fits = true;
    // Cell 0 is not tested: the pivot stays where it was.
    for (int i = 1; i < 4; ++i) fits = fits && free_cell(turned.col[i], turned.row[i]);
    if (fits) game.piece = turned;
    put_piece(1);
}

// True while the piece is still falling. False means it came to rest and, unless the game ended,
// that game.piece is already the next piece; drop() stops on that.
bool step_down() {
    if (can_move(0, 1)) {
        put_piece(0);
        for (int& row : game.piece.row) ++row;
        put_piece(1);
        return true;
    }
    // land() has to run before the next piece enters: it takes a filled cell in the top row as the
    // end of the game, and the new piece would fill some.
    land();
    if (!game.over) new_piece();
    return false;
}

bool game_tick() {
    // The counter is tested before it counts: reloaded with d, it runs d ... 0, -1
    // and the step comes on the tick that finds it below 0.
    if (game.ticks-- >= 0) return false;
    // Reloaded before the step, so a row cleared by this step speeds up the fall only from the
    // next reload on. At the starting delay of 64 a step comes every 66 ticks, about 198 ms.
    game.ticks = game.fall_delay;
    step_down();
    return true;
}

// Paints each row of the fall with a 10 ms pause, at most 15 steps from top to bottom. The call
// that lands the piece ends the loop undrawn; play_game paints that result.
void drop() {
    while (step_down()) {
        draw_changed_cells();
        term_delay(10);
    }
}

void land() {
    // A resting piece that reaches the top row ends the game at once, so rows it may have
    // completed are neither cleared nor scored.
    for (int col = 0; col < WELL_COLS; ++col) {
        if (game.well[0][col]) {
            game.over = true;
            return;
        }
    }
    for (int row = WELL_ROWS - 1; row >= 0;) {
        bool full = true;
        for (int col = 0; col < WELL_COLS; ++col) full = full && game.well[row][col];
        // The rows above move into a cleared row, so it is looked at again.
        if (full) clear_row(row);
        else --row;
    }
}

// Copies upwards from the cleared row, so each row is read before it is overwritten. Row 0 is not
// refilled: land() calls this only after finding it empty, so an empty row moves in from the top.
void clear_row(int row) {
    for (int r = row; r > 0; --r) std::memcpy(game.well[r], game.well[r - 1], WELL_COLS);
    show_game_score(++game.score);
    // The delay shrinks by about a fourteenth per row: 64, 60, 56, 52, 49 and so on. The division
    // is an integer one, so the delay settles at 13, where 13 / 14 is 0.
    if (game.fall_delay > 1) game.fall_delay -= game.fall_delay / 14;
}

void show_game_score(int score) {
    int row = screen.height - 1;
    term_set_attr(static_cast<Attr>(UICol));
    term_goto(0, row);
    std::string text = "Tetris score: " + std::to_string(score);
    term_puts(text.c_str());
    // Clears the rest of the row before the record is written there; afterwards it would erase it.
    term_clear_eol();
    if (game_record.score >= 0) {
        std::string record =
            "The record is " + std::to_string(game_record.score) + ", by " + game_record.name;
        // The name is UTF-8: placed by the cells it takes.
        int length = static_cast<int>(record.size());
        // Right-aligned with the last column left free, but at least one blank after the score
        // when the row is short.
        int col = screen.width - 1 - utf8_text_cells(record.c_str(), length);
        if (col < static_cast<int>(text.size()) + 1) col = static_cast<int>(text.size()) + 1;
        term_goto(col, row);
        put_utf8_text(record.c_str(), length, screen.width - 1 - col);
    }
}

void draw_changed_cells() {
    Geometry g = geometry();
    for (int row = 0; row < WELL_ROWS; ++row) {
        for (int col = 0; col < WELL_COLS; ++col) {
            // Reduced to 0 or 1, so the comparison with the shown cells does not depend on which
            // nonzero value fills the well.
            uint8_t value = game.well[row][col] ? 1 : 0;
            if (game.shown[row][col] == value) continue;
            game.shown[row][col] = value;
            draw_cell(g, col, row);
        }
    }
}

void finish_game() {
    term_set_attr(static_cast<Attr>(NormCol));
    // An equal score does not replace the record, while a first game sets one even with 0 points.
    if (game_record.score < 0 || game.score > game_record.score) {
        game_record.score = game.score;
        // Arrow keys and spaces still queued from the game would otherwise go into the name
        // prompt.
        term_flush_keys();
        char name[RECORD_NAME_SIZE + 1];
        std::snprintf(name, sizeof name, "%s", game_record.name.c_str());
        // The prompt starts with the present holder's name. After Esc that name stays, but the new
        // score is still kept and written.
        if (prompt_string("A new record! Enter your name", name, RECORD_NAME_SIZE, is_print_char, true) != 27)
            game_record.name = name;
        write_record_file(record_path(), game_record);
    }
    std::string text = "Tetris score: " + std::to_string(game.score);
    show_message_text(text.c_str(), 1);
    term_show_cursor();
    term_flush_keys();
}

void play_game() {
    // Read only while no record is known; later games use the one in memory, which finish_game
    // keeps up to date even when writing the file fails.
    if (game_record.score < 0) game_record = read_record_file(record_path());
    clear_game();
    Geometry g = geometry();
    term_hide_cursor();
    draw_frame(nullptr, g.x0 - 1, g.y0 - 1, WELL_COLS * g.cw + 2, WELL_ROWS * g.ch + 2, false);
    new_piece();
    term_flush_keys();
    show_game_score(0);
    reset_all_rows();

    // Set when the well may have changed, so that idle passes skip the comparison of its cells.
    // The first pass has to paint everything.
    bool moved = true;
    long next_tick = term_clock();
    while (!game.over) {
        if (moved) draw_changed_cells();
        moved = false;
        if (term_key_queued()) {
            KeyCode key = term_get_key();
            moved = true;
            // Quitting leaves without finish_game, so the score of an abandoned game is not
            // compared with the record.
            if (quit_key(key)) {
                term_set_attr(static_cast<Attr>(NormCol));
                term_show_cursor();
                return;
            } else if (key == KEY_UP) {
                rotate();
            } else if (key == KEY_LEFT) {
                shift(-1);
            } else if (key == KEY_RIGHT) {
                shift(1);
            } else if (key == KEY_DOWN || key_byte(key) == ' ') {
                drop();
                // The drop has paused for up to 150 ms; counting from now keeps that time from
                // being charged to the next piece as missed ticks.
                next_tick = term_clock();
            } else {
                moved = false;
            }
        }
        // Polling for a key may take longer than a tick: the ticks missed meanwhile
        // are counted too, so the pieces fall at the same speed on any host.
        long now = term_clock();
        // More than 100 ms behind, the lost time is forgotten, so a long stall does not make the
        // piece plunge. Below that, at most 34 ticks are caught up in one pass.
        if (now - next_tick > 100) next_tick = now;
        do {
            if (game_tick()) moved = true;
            // Advanced by a fixed amount rather than set from the clock, so small delays do not
            // add up.
            next_tick += TICK_MS;
        } while (next_tick <= now && !game.over);
        now = term_clock();
        if (next_tick > now) term_delay(static_cast<int>(next_tick - now));
        term_refresh();
    }
    // The loop draws at its top and is left as soon as the game is over, so the last change is
    // still to be painted.
    draw_changed_cells();
    finish_game();
}

// With the record back at -1, the next play_game reads the file again.
void reset_blocks_game() {
    clear_game();
    game_record = GameRecord{};
}

void cmd_relax(KeyCode) { play_game(); }
