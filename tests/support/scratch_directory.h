// A private temporary directory made the current directory for one test;
// leave() goes back and removes it with everything in it.
#pragma once
#include <filesystem>

struct ScratchDirectory {
    std::filesystem::path dir;
    std::filesystem::path saved_cwd;

    // False when the directory could not be made (nothing changed then).
    bool enter(const char* prefix);
    void leave();
};
