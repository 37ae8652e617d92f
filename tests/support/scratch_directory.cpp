/*
 * Moves the process into a fresh temporary directory and back; an empty dir means nothing is
 * entered, so leave() does nothing after a failed first enter() or when called twice.
 */
#include "scratch_directory.h"

#include <cstdlib>
#include <string>

bool ScratchDirectory::enter(const char* prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside pattern itself, so pattern then names the real directory.
    if (!mkdtemp(pattern.data())) return false;
    dir = std::filesystem::canonical(pattern);
    saved_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    return true;
}

void ScratchDirectory::leave() {
    if (dir.empty()) return;
    std::filesystem::current_path(saved_cwd);
    std::error_code ignored;
    // Tests may have taken the write right away to make saving fail.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir, ignored);
    dir.clear();
}
