// Stand-ins for editing services that have not landed yet: LATER.
#include "edit/cut_paste.h"
#include "edit/wordwrap.h"

#define LATER __attribute__((weak))

LATER Line* joins_next(Line*) { return nullptr; }
LATER void reformat(int) {}
LATER void cut_selection(bool) {}
