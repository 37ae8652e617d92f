// Stand-in for the host's message box until the terminal layer provides it.
#include <cstdarg>
#include <cstdio>

#include "term/host.h"

#define LATER __attribute__((weak))

LATER Host* host = nullptr;

LATER void message_box(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const char* start = text;
    while (*start == '\n') ++start;
    if (!*start) return;
    if (host) host->message_box(start);
    else std::fprintf(stderr, "%s", start);
}
