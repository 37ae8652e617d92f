// Where vux keeps its files on Linux: configuration, data and state directories.
#include "config/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

// Works out the directories vux uses, from environment variables first and fixed places under the
// home directory after that. For configuration, VUX_HOME wins and is used as it is, while an XDG
// directory gets "/vux" added. Apart from make_dirs, the functions only compute paths and create
// nothing, so a caller about to write must make the directory itself.
static std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XDG values that are not absolute paths are ignored.
static std::string xdg_directory(const char* name) {
    std::string value = environment(name);
    return !value.empty() && value[0] == '/' ? value : "";
}

static std::string home_directory() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // getpwuid returns null when the user has no entry; the current directory is then the last
    // resort.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

// Tests only that the path exists.
static bool is_file(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string config_dir() {
    std::string dir = environment("VUX_HOME");
    if (!dir.empty()) return dir;
    dir = xdg_directory("XDG_CONFIG_HOME");
    if (!dir.empty()) return dir + "/vux";
    return home_directory() + "/.config/vux";
}

static std::string program_directory() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    // readlink adds no terminator, which is why one byte of the buffer was held back.
    path[length] = 0;
    std::string dir(path);
    size_t slash = dir.rfind('/');
    // "/usr/bin/vux" gives "/usr/bin", and "/vux" gives "/" instead of an empty text.
    return slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
}

std::string data_dir() {
#ifdef VUX_DATA_DIR
    std::string installed = VUX_DATA_DIR;
    // Either file is enough to accept the installed directory.
    if (is_file(installed + "/vux.syn") || is_file(installed + "/vux.msg")) return installed;
#endif
    return program_directory();
}

std::string state_dir() {
    std::string dir = xdg_directory("XDG_STATE_HOME");
    if (!dir.empty()) return dir + "/vux";
    return home_directory() + "/.local/state/vux";
}

// A copy in the user's configuration directory wins over the shared one. The second path is
// returned unchecked, so opening it can still fail.
std::string find_data_file(const char* name) {
    std::string own = config_dir() + "/" + name;
    if (is_file(own)) return own;
    return data_dir() + "/" + name;
}

bool make_dirs(const std::string& path) {
    if (path.empty()) {
        // errno is set by hand where no system call failed, so the caller can report a reason.
        errno = ENOENT;
        return false;
    }
    struct stat status;
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    // Trailing slashes are skipped before the parent is cut off: "/a/b/" gives "/a". The recursion
    // ends at a directory that exists, at the root or at a name without a slash.
    size_t slash = path.find_last_not_of('/');
    slash = slash == std::string::npos ? std::string::npos : path.rfind('/', slash);
    if (slash != std::string::npos && slash > 0 && !make_dirs(path.substr(0, slash))) return false;
    if (mkdir(path.c_str(), 0777) == 0) return true;
    // Someone else may have made it meanwhile.
    return errno == EEXIST && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}
