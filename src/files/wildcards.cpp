// Directory listings and wildcard expansion.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_access.h"
#include "files/file_manager.h"
#include "files/file_names.h"
#include "model/buffer.h"

namespace {

// The type from the listing saves a stat per entry. Links and unknown types need one: stat follows
// the link, so a link to a directory counts as a directory and a dangling one as other. The
// directory must end in "/", since the name is appended directly.
DirectoryEntry::Kind kind_of(const std::string& directory, const dirent* entry) {
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
        struct stat st;
        std::string path = directory + entry->d_name;
        if (stat(path.c_str(), &st) != 0) return DirectoryEntry::other;
        if (S_ISREG(st.st_mode)) return DirectoryEntry::plain;
        return S_ISDIR(st.st_mode) ? DirectoryEntry::directory : DirectoryEntry::other;
    }
    if (type == DT_REG) return DirectoryEntry::plain;
    return type == DT_DIR ? DirectoryEntry::directory : DirectoryEntry::other;
}

}  // namespace

bool list_directory(const char* directory, std::vector<DirectoryEntry>& entries) {
    entries.clear();
    std::string dir = *directory ? directory : "./";
    if (dir.back() != '/') dir += '/';
    DIR* listing = opendir(dir.c_str());
    if (!listing) return false;
    // A null from readdir means either the end or an error, and only errno tells which. It is
    // cleared again after each entry because the stat in kind_of may have set it.
    errno = 0;
    while (dirent* entry = readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0) entries.push_back({entry->d_name, kind_of(dir, entry)});
        errno = 0;
    }
    // Kept aside, as closedir may overwrite it.
    int error = errno;
    closedir(listing);
    errno = error;
    return error == 0;
}

int expand_wildcards(const char* pattern, WildcardAction action, uint32_t argument) {
    if (!has_wildcards(pattern)) return action(pattern, argument);
    const char* name_pattern = file_name_part(pattern);
    std::string dir(pattern, name_pattern - pattern);
    std::vector<DirectoryEntry> entries;
    if (!list_directory(dir.c_str(), entries)) return errno ? errno : ENOENT;
    // The matches are collected before any action runs, so that files an action
    // writes (backups, say) are not taken up by the same expansion.
    std::vector<std::string> matches;
    for (const DirectoryEntry& entry : entries) {
        // Names starting with a dot are passed over even when the pattern itself starts with one.
        if (entry.kind != DirectoryEntry::plain || entry.name[0] == '.') continue;
        if (!match_wildcard(name_pattern, entry.name.c_str())) continue;
        if (dir.size() + entry.name.size() > static_cast<size_t>(MAX_PATH_LEN)) continue;
        matches.push_back(dir + entry.name);
    }
    if (matches.empty()) return ENOENT;
    // Runs in the order the directory gave; the first error ends it and the remaining files are
    // not touched.
    for (const std::string& path : matches)
        if (int error = action(path.c_str(), argument)) return error;
    return 0;
}
