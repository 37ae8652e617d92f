/*
 * Builds the benchmark input files with one generator that both public functions share, differing
 * only in the flag that mixes in non-ASCII lines. Each path sits in a function-local static, so
 * the file is generated on the first call and later calls return the same path, including the
 * empty one left by a failure.
 */
#include "utf8_files.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string make_file(bool mixed) {
    std::string path;
    std::FILE* out = open_temporary_file("utf8-bench", path);
    if (!out) return "";
    static const char* const shapes[] = {
        "static int next_value_%d(long state, int line) /* Search mode */",
        "    table->size = length(table, %d) + offset * width - height;",
        "    if (width < width->size) width++; /* %d flags, text, values */",
    };
    // Lines of the same length in bytes as the ASCII ones, near enough.
    static const char* const foreign[] = {
        "    /* \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80 %d: "
        "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 \xD1\x82\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82\xD0\xB0 */",
        "    /* \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87 %d "
        "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 caf\xC3\xA9 */",
        "    /* emoji \xF0\x9F\x98\x80 %d \xF0\x9F\x9A\x80 \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD "
        "na\xC3\xAFve \xC3\xBC\xC3\xA9\xC3\xA8 text \xE2\x82\xAC */",
    };
    long written = 0;
    for (int i = 0; written < 100L * 1000 * 1000; ++i) {
        const char* shape = mixed && i % 3 == 2 ? foreign[(i / 3) % 3] : shapes[i % 3];
        written += std::fprintf(out, shape, i) + 1;
        std::fputc('\n', out);
    }
    // Closing flushes the buffered tail, so a write error found there also gives an empty path.
    return std::fclose(out) == 0 ? path : "";
}

}  // namespace

const std::string& ascii_c_file() {
    static std::string path = make_file(false);
    return path;
}

const std::string& mixed_utf8_file() {
    static std::string path = make_file(true);
    return path;
}

