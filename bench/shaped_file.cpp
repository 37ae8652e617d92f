/*
 * Generates text files whose lines cycle through a table of printf formats. A caller either names
 * the path and removes the file itself, or gets a fresh name under /tmp that is recorded and
 * deleted at exit. Both ways share one line writer, and a failure comes back as false, null or an
 * empty path.
 */
#include "shaped_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

const char* const C_FUNCTION_SHAPES[10] = {
    "static int next_value_%d(long state, int line)",
    "{",
    "    table->size = length(table, %d) + offset * width - height;",
    "    while (size > 0 && cursor->next() != NULL) {",
    "        count += column[result] * 0x%04x; /* cursor node, buffer state */",
    "",
    "        if (entry < %d) entry++;",
    "    }",
    "    return buffer + %d; /* length of the result in bytes */",
    "}",
};

namespace {

std::vector<std::string>& temporary_files() {
    static std::vector<std::string> files;
    return files;
}

void remove_temporary_files() {
    for (const std::string& path : temporary_files()) std::remove(path.c_str());
}

bool write_lines(std::FILE* out, const char* const* shapes, int count, int lines) {
    for (int i = 0; i < lines; ++i) {
        std::fprintf(out, shapes[i % count], i);
        std::fputc('\n', out);
    }
    return !std::ferror(out);
}

}  // namespace

bool write_shaped_file(const std::string& path, const char* const* shapes, int count, int lines) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    bool written = write_lines(out, shapes, count, lines);
    // fclose comes first so that the file is closed even after a failed write; it also reports
    // errors of the last flush.
    return std::fclose(out) == 0 && written;
}

std::FILE* open_temporary_file(const char* label, std::string& path) {
    std::string pattern = std::string("/tmp/vux-") + label + "-XXXXXX";
    // mkstemp writes the final name over the X's, so it needs a writable, terminated array.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    path = name.data();
    // The list is made before the handler is registered, so it outlives it.
    if (temporary_files().empty()) std::atexit(remove_temporary_files);
    // Recorded before fdopen, so the file is removed even if that fails.
    temporary_files().push_back(path);
    std::FILE* out = fdopen(fd, "w");
    if (!out) close(fd);
    return out;
}

std::string temporary_shaped_file(const char* label, const char* const* shapes, int count, int lines) {
    std::string path;
    std::FILE* out = open_temporary_file(label, path);
    if (!out) return "";
    bool written = write_lines(out, shapes, count, lines);
    return std::fclose(out) == 0 && written ? path : "";
}

long file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}
