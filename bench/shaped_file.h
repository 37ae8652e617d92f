// Generated C-like files for the benchmarks: line i is printed from
// shapes[i % count] with i, so the same call always gives the same file.
#pragma once
#include <cstdio>
#include <string>

// Ten shapes of a C function: blank lines, braces, comments and indentation.
extern const char* const C_FUNCTION_SHAPES[10];

// Writes the lines to path; false when the file cannot be written.
bool write_shaped_file(const std::string& path, const char* const* shapes, int count, int lines);
// The same into a new temporary file; "" when it cannot be made.
std::string temporary_shaped_file(const char* label, const char* const* shapes, int count, int lines);
// A new file /tmp/vux-<label>-XXXXXX open for writing, removed at exit; its
// name goes to path. Null when it cannot be made.
std::FILE* open_temporary_file(const char* label, std::string& path);
// The size of the file in bytes, 0 when it cannot be read.
long file_size(const std::string& path);
