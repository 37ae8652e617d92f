// Browser files: how any line reads as a place in a file, the entries that
// browse writes, and stepping through the entries.
#pragma once
#include <string>

#include "model/buffer.h"

struct BrowseLocation {
    char file[MAX_PATH_LEN + 1] = "";  // empty: no file name
    long line = 0;
    long column = 0;
    bool valid() const { return file[0] && line > 0; }
};

// Reads the first 79 characters of a line as file name, line and column:
// "main.c 12:5", "main.c:12:5: error: ...", "Error main.c 12: undefined".
BrowseLocation parse_location(const unsigned char* text, int length);
BrowseLocation parse_location(const char* text);

// The entry browse writes for a match at column (from 0) of line number (from 1).
std::string browse_entry_text(const char* name, int line_number, int column);

// Whether the entry names a header file: its file name has h or H right after its first ".".
bool is_header_entry(const std::string& entry);
// The entry message: "[3/17] " and the line, at most 78 characters in all.
std::string browse_entry_message(int number, int count, const Line* line);

// The browser file in use: the first buffer in the list carrying BUF_ERRORS.
Buffer* find_browser_file();
