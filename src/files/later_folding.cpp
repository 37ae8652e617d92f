// Stand-in for whole-file folding until the folding commands provide it.
#include "edit/folding.h"

#define LATER __attribute__((weak))

LATER void fold_all() {}
