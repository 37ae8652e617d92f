// Opening a file by name: switching to an open copy, wildcards, the search
// through subdirectories, and new files.
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "display/message_line.h"
#include "files/file_manager.h"
#include "files/file_names.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

constexpr uint32_t MODE_REQUEST = OPEN_BINARY | OPEN_HEX | OPEN_TEXT;

int switch_to(int index, uint32_t flags) {
    make_current(index);
    if (flags & MODE_REQUEST) alert("File is already open - switching to the existing copy");
    return 0;
}

// 0 when found (or already open), ENOENT when not; out of memory and a full
// buffer list end the search with their error.
int search_below(const std::string& parent, const char* name, uint32_t flags, int depth) {
    std::vector<DirectoryEntry> entries;
    if (!list_directory(parent.c_str(), entries)) return ENOENT;
    for (const DirectoryEntry& entry : entries) {
        // Hidden directories (".git" and the like) are not searched; ".." never.
        if (entry.kind != DirectoryEntry::directory || entry.name[0] == '.') continue;
        std::string candidate = parent + entry.name + "/";
        if (candidate.find("..") != std::string::npos) continue;
        std::string path = candidate + name;
        if (normalise_path(path)) {
            int error = load_file(path.c_str(), flags);
            if (error == 0) return 0;
            if (error == ENOMEM || error == -1) return error;
        }
        if (depth > 0) {
            int error = search_below(candidate, name, flags, depth - 1);
            if (error != ENOENT) return error;
        }
    }
    return ENOENT;
}

int search_subdirectories(const std::string& normalised, const char* name, uint32_t flags) {
    show_progress_message("Scanning subdirectories");
    term_refresh();
    std::string parent(normalised.c_str(), file_name_part(normalised.c_str()));
    return search_below(parent, name, flags, FileSearch - 1);
}

int open_by_name(const char* name, uint32_t flags) {
    std::string normalised = name;
    if (!normalise_path(normalised)) return errno > 0 ? errno : ENAMETOOLONG;
    if (int open = open_buffer_of(normalised); open >= 0) return switch_to(open, flags);
    bool bare_name = std::strchr(name, '/') == nullptr;
    if (bare_name)
        for (int i = 0; i < buffer_count; ++i)
            if (std::strcmp(name, file_name_part(buffers[i]->name)) == 0) return switch_to(i, flags);

    int error = expand_wildcards(normalised.c_str(), load_file, flags);
    if (error == ENOENT && !std::strpbrk(normalised.c_str(), "*?[")) {
        if (FileSearch > 0 && bare_name) error = search_subdirectories(normalised, name, flags);
        if (error == ENOENT) error = expand_wildcards(normalised.c_str(), load_file, flags | OPEN_CREATE);
    }
    return error;
}

}  // namespace

int open_file(const char* name, uint32_t flags) {
    int error = open_by_name(name, flags);
    Buffer* current = current_buffer();
    // The user already chose to keep the part that fitted.
    if (error == ENOMEM && current && (current->flags & BUF_TRUNCATED)) error = 0;
    if (error > 0) alert(error_text_for(error));
    errno = error > 0 ? error : 0;
    return error;
}
