// Stand-ins for services the loop calls that have not landed yet: LATER.
#include "config/config.h"
#include "ui/menu_bar.h"

#define LATER __attribute__((weak))

LATER int run_menu_bar() { return -1; }
LATER void read_banner() {}
