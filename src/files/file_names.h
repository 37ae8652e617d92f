// File-name routines shared by loading, saving and the configuration.
#pragma once

struct Buffer;

// True when the name's extension is in the list (items split at blanks, commas and
// semicolons; "*" or "?" match every name). A name without extension takes the
// interpreter of the buffer's "#!" first line, when a buffer is given.
bool match_extension(const char* name, const char* list, const Buffer* buffer = nullptr);
