// Folding: hiding runs of lines behind a header line. A fold is only a link of
// the line list (header.display_next() skips the hidden lines); it is never saved.
#pragma once

struct Line;

// Folds the lines below `header` that belong to it by indentation, when more
// than `minimum` lines (the header counted) would take part. True when the
// walk came to the last line (more lines could have made the fold longer).
bool fold_by_indent(Line* header, int minimum);
// Folds the whole current buffer by indentation: every visible unindented,
// non-empty line whose fold would count more than 3 lines.
void fold_all();
// fold_all for a freshly loaded current buffer, done at once only as far as
// `shown_lines` visible lines from the top; the rest is left to
// continue_fold_pass (idle time) and finish_fold_pass (before any input is
// acted on), so no command ever sees a buffer half folded. True when those
// lines are final: none of their folds came to the last line of the buffer
// (a file still being read could make them longer).
bool start_fold_pass(int shown_lines);
// Opens the folds the pending pass has made, for a start again.
void undo_fold_pass();
// Folds `steps` more visible lines of the current buffer's pass; false when
// none was pending.
bool continue_fold_pass(long steps);
void finish_fold_pass();
// After the fold at `header` was opened, scrolls so that the lines it hid,
// up to `after`, show.
void bring_into_view(Line* header, Line* after);
// Opens the fold at `header` in the current buffer and forgets the counts that
// the fold changed.
void open_fold_at(Line* header);
