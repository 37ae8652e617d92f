// Wordwrap and reformat: keeps paragraphs within a buffer's wrap_column.
// A paragraph is a run of lines each of which ends with a blank (or, by the
// buffer's syntax definition, with one of its `wrappers`).
#pragma once

struct Line;

// A position that follows the user's cursor through a reformat.
struct WrapCursor {
    Line* line;
    int column;
};

// The line after `line` when `line` continues into it as one paragraph, else
// null. A fold at `line` is opened when it does.
Line* joins_next(Line* line);
// Moves the first word of the next paragraph line up into `line` when it fits.
bool pull_word(Line* line);
// Breaks `line` at a word start before the wrap column when it reaches the
// column; returns the line that the paragraph goes on with, or null.
Line* wrap_line(Line* line, WrapCursor& cursor);
// The wordwrap check: flag 1 wraps lines, flag 2 pulls words up; the Reformat
// command runs both from the cursor line on.
void reformat(int flags);
