// Folding: hiding runs of lines behind a header line. A fold is only a link of
// the line list (header.display_next() skips the hidden lines); it is never saved.
#pragma once

struct Line;

// Folds the lines below `header` that belong to it by indentation, when more
// than `minimum` lines (the header counted) would take part.
void fold_by_indent(Line* header, int minimum);
// Folds the whole current buffer by indentation: every visible unindented,
// non-empty line whose fold would count more than 3 lines.
void fold_all();
// After the fold at `header` was opened, scrolls so that the lines it hid,
// up to `after`, show.
void bring_into_view(Line* header, Line* after);
// Opens the fold at `header` in the current buffer and forgets the counts that
// the fold changed.
void open_fold_at(Line* header);
