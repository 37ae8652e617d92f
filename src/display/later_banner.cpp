// Stand-in for the banner store until the banner file reader provides it: LATER.
#include <cstring>

#include "config/banner.h"

#define LATER __attribute__((weak))

namespace {
char later_lines[MAX_BANNER_LINES][BANNER_LINE_LENGTH + 1];
int later_count = 0;
}  // namespace

LATER int banner_count() { return later_count; }
LATER const char* banner_line(int i) { return i >= 0 && i < later_count ? later_lines[i] : ""; }
LATER void set_banner(const char* const* lines, int count) {
    later_count = count < 0 ? 0 : count > MAX_BANNER_LINES ? MAX_BANNER_LINES : count;
    for (int i = 0; i < later_count; ++i) {
        std::strncpy(later_lines[i], lines[i], BANNER_LINE_LENGTH);
        later_lines[i][BANNER_LINE_LENGTH] = 0;
    }
}
