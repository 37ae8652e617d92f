// Commands whose subsystems have not landed yet do nothing. Each subsystem
// defines its handlers with the same names, which take precedence over these.
#include "loop/commands.h"

#define LATER __attribute__((weak))

