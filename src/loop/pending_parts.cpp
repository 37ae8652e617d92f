// The screensaver is not built yet: the idle wait's call of it does nothing.
// Its real definition, of the same name, takes precedence over this one.
#include "display/text_window.h"

__attribute__((weak)) void run_screensaver() {}
