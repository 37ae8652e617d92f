// The banner lines of vux.msg, shown just above the bottom row.
#pragma once

constexpr int MAX_BANNER_LINES = 16;

// Number of banner lines read (0-16).
int banner_count();
// Banner line i (0 <= i < banner_count()), zero-terminated.
const char* banner_line(int i);
