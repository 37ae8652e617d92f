// Opening, switching, closing and reloading files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 0 on success, -1 when already reported or declined, otherwise an error
// number (already alerted). The name may hold "*" and "?" and start with "~".
// Leaves errno at the error (0 after success or a declined open).
int open_file(const char* name, uint32_t flags);

// Calls action for every plain file the pattern matches (hidden names and
// directories left out), in the order the system lists them, and stops at the
// first action that gives an error, returning it. A pattern without "*" and "?"
// goes to the action as it is; a wildcard pattern that matches nothing gives ENOENT.
using WildcardAction = int (*)(const char* path, uint32_t argument);
int expand_wildcards(const char* pattern, WildcardAction action, uint32_t argument);

struct DirectoryEntry {
    std::string name;
    enum Kind { plain, directory, other } kind;
};
// The entries of a directory in the order the system lists them, "." left out
// (symbolic links count as what they point to); false with errno on failure.
bool list_directory(const char* directory, std::vector<DirectoryEntry>& entries);

// Looks for a file along the directories of an environment variable; result
// holds MAX_PATH_LEN + 1 bytes. extensions may be null.
bool search_path(char* result, const char* name, const char* extensions, const char* variable);
// The default name for Open (empty when there is none); result holds MAX_PATH_LEN + 1 bytes.
void name_under_cursor(char* result);

// Opens every file of the current directory whose extension is in MakeFiles.
void open_project_files();
// Offers to reload buffers whose files changed on disk; true when one was reloaded.
bool check_changed_files();
// The Quit command: false when the user chose to stay.
bool quit_editor();
// Closes buffer i for good as the editor ends (freed, or left to the exit).
void close_buffer_at_end(int i);
