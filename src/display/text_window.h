// The text window: row cache, incremental redraw, scroll bar, idle wait.
#pragma once

struct Line;

// Screen row of the cursor line (kept by update_view).
extern int cursor_row;
extern bool scroll_bar_dirty;

int first_text_row();
int message_rows();
int window_end();
int text_width();

bool display_setup();
void display_release();
void mark_all_rows();
void reset_all_rows();
void mark_cursor_row();
void mark_row(int row);
void redraw_screen();
bool draw_text_line(int row, Line* line, int& state);
void draw_scroll_bar();

// The scroll bar's geometry: top index, visible line count, thumb start and length.
struct ScrollBarMetrics {
    int top_index;
    int count;
    int thumb_start;
    int thumb_length;
};
// Brings the cached metrics of the current buffer up to date and computes the thumb.
ScrollBarMetrics scroll_bar_metrics();
void display_buffer_changed();
void idle_wait();

// Tests: no row cache, no message, no title, the file check clock back to 0.
void reset_display_state();

// Hooks filled by file management and the screensaver.
bool check_changed_files();
void run_screensaver();
