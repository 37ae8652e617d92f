/*
 * Gives the process one scratch directory, created on first use, and overwrites the named file in
 * it on each write. Any failure to create, open or write aborts.
 */
#include "scratch_file.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace {

struct Scratch {
    std::string dir;
    Scratch() {
        char name[] = "/tmp/vux-fuzz-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        setenv("VUX_HOME", name, 1);
        setenv("XDG_STATE_HOME", name, 1);
    }
    ~Scratch() {
        // The error_code overload reports failures here instead of throwing from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

}  // namespace

const std::string& scratch_directory() {
    static Scratch scratch;
    return scratch.dir;
}

std::string write_scratch_file(const char* name, const uint8_t* data, size_t size) {
    std::string path = scratch_directory() + "/" + name;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) std::abort();
    if (size && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
    return path;
}
