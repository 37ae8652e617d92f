// Stand-in for the message line until the display provides it.
#include "display/message_line.h"

#define LATER __attribute__((weak))

LATER void show_message_text(const char*, int) {}
