// Opening, switching and closing files.
#pragma once
#include <cstdint>

// 0 on success, -1 when already reported or declined, otherwise an error
// number (already alerted). The name may hold "*" and "?" and start with "~".
int open_file(const char* name, uint32_t flags);
// Looks for a file along the directories of an environment variable; result
// holds MAX_PATH_LEN + 1 bytes. extensions may be null.
bool search_path(char* result, const char* name, const char* extensions, const char* variable);
// The default name for Open (empty when there is none); result holds MAX_PATH_LEN + 1 bytes.
void name_under_cursor(char* result);
