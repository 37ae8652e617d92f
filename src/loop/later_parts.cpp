// Stand-ins for services the loop calls that have not landed yet: LATER.
#include "ui/menu_bar.h"

#define LATER __attribute__((weak))

LATER int run_menu_bar() { return -1; }
