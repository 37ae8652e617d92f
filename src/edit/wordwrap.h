// Wordwrap and reformat: keeps paragraphs within a buffer's wrap_column.
#pragma once

struct Line;

// The line after `line` when `line` continues into it as one paragraph, else null.
Line* joins_next(Line* line);
// The wordwrap check: flag 1 wraps lines, flag 2 pulls words up.
void reformat(int flags);
