// Stand-in for the banner until the banner file reader provides it: LATER.
#include "config/banner.h"

#define LATER __attribute__((weak))

LATER int banner_count() { return 0; }
LATER const char* banner_line(int) { return ""; }
