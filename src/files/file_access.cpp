/*
 * Answers questions about files from stat, access and directory listings, without opening the
 * files themselves. Symbolic links are followed, so a link counts as its target. Failures come
 * back as plain values such as false, -1, 0 or an unknown stamp.
 */
#include "files/file_access.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/file_names.h"

// Looks at the last component only, so a "*" in a directory name is an ordinary character.
bool has_wildcards(const char* name) { return std::strpbrk(file_name_part(name), "*?") != nullptr; }

bool match_wildcard(const char* pattern, const char* name) {
    if (std::strcmp(pattern, "*.*") == 0) return true;
    // Iterative matcher: on a mismatch, let the last "*" swallow one more character.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star) {
            // Retries from just behind the star: for "*ab" and "aab" the first try fails at the
            // second "a", and the next one, starting there, matches.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // The name is used up, so a pattern character left over means no match: "a?" does not match
    // "a".
    return !*pattern;
}

static bool is_regular_file(const char* name) {
    struct stat st;
    return stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

bool file_exists(const char* name) {
    if (!has_wildcards(name)) return is_regular_file(name);
    const char* pattern = file_name_part(name);
    // Keeps its final slash, so that an entry's name can be appended directly; it is empty for a
    // name without a directory.
    std::string dir(name, pattern - name);
    DIR* listing = opendir(dir.empty() ? "." : dir.c_str());
    if (!listing) return false;
    bool found = false;
    while (dirent* entry = readdir(listing)) {
        if (!match_wildcard(pattern, entry->d_name)) continue;
        // The listing often gives the type without a stat; a link, or a file system that reports
        // no type, needs one.
        if (entry->d_type == DT_REG || ((entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) &&
                                        is_regular_file((dir + entry->d_name).c_str()))) {
            found = true;
            break;
        }
    }
    closedir(listing);
    return found;
}

long file_size(const char* name) {
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long>(st.st_size);
}

long modification_time(const char* name) {
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<long>(st.st_mtime);
}

bool same_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    // Inode numbers are unique only within one device, so both must agree.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FileStamp file_stamp(const char* name) {
    FileStamp stamp;
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    // Nanoseconds tell apart two changes within one second, which modification_time cannot.
    stamp.time_ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.size = static_cast<long long>(st.st_size);
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    return stamp;
}

bool file_changed_since(const char* name, const FileStamp& stamp) {
    return stamp.known() && !(file_stamp(name) == stamp);
}

// Puts errno back, since a failing access call is an ordinary answer here and must not look like
// an error to the caller.
bool file_writable(const char* name) {
    int saved = errno;
    bool writable;
    if (access(name, F_OK) == 0) {
        writable = access(name, W_OK) == 0;
    } else {
        const char* base = file_name_part(name);
        std::string dir(name, base - name);
        writable = access(dir.empty() ? "." : dir.c_str(), W_OK) == 0;
    }
    errno = saved;
    return writable;
}
