// Stand-in for the screen refresh until the terminal layer provides it.
#include "term/screen.h"

#define LATER __attribute__((weak))

LATER void term_refresh() {}
