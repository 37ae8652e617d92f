// The selection: an anchor in the current buffer; the selected text runs
// from the anchor to the cursor.
#pragma once

struct Buffer;
struct Line;

struct SelectionRange {
    Line* start_line;
    int start_index;
    Line* end_line;
    int end_index;
};

// True when an anchor is set and differs from the cursor; an anchor equal to
// the cursor is removed.
bool has_selection();
// Start and end in text order. With trim, a start at the end of its line moves
// to the next visible line and an end at index 0 to the end of the previous one.
SelectionRange selection_range(bool trim);
// The same for any buffer's anchor and cursor (the anchor set).
SelectionRange selection_range_in(const Buffer* buffer, bool trim);
void selection_range(bool trim, Line*& start_line, int& start_index, Line*& end_line, int& end_index);
void clear_selection();
// Anchors the selection at the cursor.
void mark_block();
// Recounts selection_span and marks the rows whose selection state may have changed.
void update_selection_span();
