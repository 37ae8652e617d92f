// The mouse over the text window, the top row and the scroll bar.
#pragma once

// Follows the mouse until something else needs attention: a CommandId to run,
// -1 when nothing was done, -2 when something was done but no command follows,
// MOUSE_PASTE after a middle click that has text to paste at the cursor
// (take_primary_paste), which runs as a paste.
constexpr int MOUSE_PASTE = -3;
int mouse_in_text();

// Puts the cursor at the text under a screen cell; a cell at or below the end
// of the window scrolls it by one line.
void place_at_cell(int col, int row);

// The left button pressed on a text cell: places the cursor, then follows a
// drag (selecting) or a double click. The CommandId of a double click, else -1.
int click_in_text(int col, int row);

// Runs the scroll bar while the pointer is on the last column: paging with
// auto-repeat and dragging the thumb.
void scroll_bar_interaction();

// Polls the mouse until no button is down.
void wait_buttons_up();

// Scrolls the text window by three lines a wheel notch (positive: up); the
// cursor moves only when it would leave the window.
void scroll_by_wheel(int notches);
