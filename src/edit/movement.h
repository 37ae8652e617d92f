// Cursor movement: the movement commands, Goto line, Mark block, Select word.
#pragma once

struct Line;

// 1 outside the line and for blank and tab, 3 for a word character, 2 otherwise.
int char_class(const Line* line, int index);

// Goes to line n (1-based; past the end: the last line), opening folds that hide it.
void goto_line(int n);
// Goes to the first line whose tag is n, else the first with a larger tag, else the last line.
void goto_tagged_line(int n);
