// The banner lines of vux.msg, shown just above the bottom row.
#pragma once
#include <string>

constexpr int MAX_BANNER_LINES = 16;
constexpr int BANNER_LINE_LENGTH = 80;

// Number of banner lines read (0-16).
int banner_count();
// Banner line i (0 <= i < banner_count()), zero-terminated.
const char* banner_line(int i);
// Replaces the banner with these lines (at most 16, each cut to 80 characters);
// count 0 leaves no banner. For the banner reader and for tests.
void set_banner(const char* const* lines, int count);
// Replaces the banner with the lines of the file at path; no banner when it
// cannot be opened. read_banner (config.h) reads vux.msg this way.
void read_banner_at(const std::string& path);
