// Paints the screen grid into a framebuffer, only the cells that changed since
// the previous paint. Box-drawing and block characters are drawn as
// rectangles so that lines join exactly from cell to cell.
#pragma once
#include <SDL.h>

#include <vector>

#include "term/screen.h"
#include "term/sdl/sdl_font.h"

class Painter {
public:
    explicit Painter(FontSet& fonts) : fonts_(fonts) {}
    ~Painter() { release(); }
    // Before SDL_Quit.
    void release();
    // A framebuffer of w x h pixels (everything is painted again).
    bool resize(int w, int h);
    // Everything is painted again on the next paint.
    void invalidate() { valid_ = false; }
    // Paints from the grid (the caller holds the screen lock); appends the
    // changed areas to changed.
    void paint(std::vector<SDL_Rect>& changed);
    SDL_Surface* framebuffer() const { return frame_; }

private:
    // A wide character covers its cell and the next.
    void draw_cell(int col, int row, Cell cell, bool wide, CaretMode caret);
    void fill(int x, int y, int w, int h, uint32_t colour);
    bool draw_box(int x0, int y0, uint32_t cp, uint32_t fg);
    bool draw_block(int x0, int y0, uint32_t cp, uint32_t fg);

    FontSet& fonts_;
    SDL_Surface* frame_ = nullptr;
    bool valid_ = false;
    // What the framebuffer shows.
    int grid_w_ = 0, grid_h_ = 0;
    bool grid_shown_ = false;
    std::vector<Cell> shown_;
    int caret_col_ = -1, caret_row_ = -1;
    CaretMode caret_ = CaretMode::hidden;
};
