// The view: keeps the cursor inside the text window after every movement.
#pragma once

// Puts cursor_index at the first index whose display column reaches the
// wanted column (cursor_column), or at the end of the line.
void place_by_column();
// Ends a message that lasts until the view changes, updates the selection
// span, then scrolls vertically and horizontally as needed.
void update_view();
// Scrolls by one line when the cursor is just outside the window, else re-centres.
void adjust_vertical();
// Scrolls sideways by half a screen width until the cursor column shows.
void adjust_horizontal();

// While a HeldView lives, the view stays where it is: update_view and the
// adjustments only note that the cursor moved. A command that makes many
// edits in a row (reformatting a paragraph) follows the cursor once at the
// end instead of after every edit; every row is redrawn then.
class HeldView {
public:
    HeldView();
    ~HeldView();
    HeldView(const HeldView&) = delete;
    HeldView& operator=(const HeldView&) = delete;
};

// Tests: cursor_row back to 0.
void reset_view_state();
