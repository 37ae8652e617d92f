// Until saving lands, a killed terminal session only gives back the terminal.
#include "files/emergency_save.h"

__attribute__((weak)) void emergency_save() {}
