// File-name routines shared by loading, saving and the configuration.
#pragma once
#include <string>

struct Buffer;

// Makes a path absolute and canonical: "~" is $HOME, a relative path is taken
// from the current directory, "//" collapses, "." and ".." are resolved, and a
// trailing "/" is kept. The result is at most MAX_PATH_LEN characters; a longer
// one leaves the path unchanged and gives false with errno ENAMETOOLONG.
bool normalise_path(std::string& path);
// The same in place; path holds at least MAX_PATH_LEN + 1 bytes.
bool normalise_path(char* path);

// The text after the last "/" (the whole path when there is none).
const char* file_name_part(const char* path);
// The text after the last "." of the last component, or the empty text at the
// end of the path when that component has no dot.
const char* extension_part(const char* path);

// True when the name's extension is in the list (items split at blanks, commas and
// semicolons; "*" or "?" match every name). A name without extension takes the
// interpreter of the buffer's "#!" first line, when a buffer is given.
bool match_extension(const char* name, const char* list, const Buffer* buffer = nullptr);
