// The banner file vux.msg: up to 16 lines read once at start-up.
#include "config/banner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "config/paths.h"
#include "files/regular_file.h"
#include "term/host.h"
#include "util/text.h"

namespace {
char lines[MAX_BANNER_LINES][BANNER_LINE_LENGTH + 1];
int count = 0;
}  // namespace

int banner_count() { return count; }

const char* banner_line(int i) { return i >= 0 && i < count ? lines[i] : ""; }

void set_banner(const char* const* given, int n) {
    count = n < 0 ? 0 : n > MAX_BANNER_LINES ? MAX_BANNER_LINES : n;
    for (int i = 0; i < count; ++i) {
        std::strncpy(lines[i], given[i], BANNER_LINE_LENGTH);
        lines[i][BANNER_LINE_LENGTH] = 0;
    }
}

void read_banner_at(const std::string& path) {
    count = 0;
    std::FILE* file = fopen_regular(path.c_str());
    if (file) {
        static_assert(BANNER_LINE_LENGTH == CONFIG_LINE_LENGTH);
        // The line that meets the end of the file counts too: an empty file
        // gives one empty line.
        bool more = true;
        while (more && count < MAX_BANNER_LINES) more = read_config_line(file, lines[count++]);
        std::fclose(file);
    } else if (errno != ENOENT) {
        message_box("\nError reading %s:\n%s\n", path.c_str(), error_text());
    }
    errno = 0;
}

void read_banner() { read_banner_at(find_data_file("vux.msg")); }
