// Host services the editor calls, forwarded to whichever host runs it.
#include "term/host.h"

#include <cstdarg>
#include <cstdio>

// Null means no host: the queries below then answer false, primary_selection_made does nothing and
// message_box writes to stderr.
Host* host = nullptr;
bool (*primary_text_source)(std::string& text) = nullptr;

void message_box(const char* format, ...) {
    while (*format == '\n') ++format;
    if (!*format) return;
    char text[4096];
    va_list args;
    va_start(args, format);
    // The text is cut at 4095 bytes plus the terminator, so a longer message loses its end instead
    // of overrunning the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // A text passed through "%s" may bring its own leading newlines.
    const char* start = text;
    while (*start == '\n') ++start;
    if (!*start) return;
    if (host)
        host->message_box(start);
    else
        std::fprintf(stderr, "%s\n", start);
}

// True says only that there is a host to ask; whether it holds text is for clipboard_has_text to
// answer.
bool clipboard_available() { return host != nullptr; }
bool clipboard_has_text() { return host && host->clipboard_has_text(); }
bool clipboard_put_text(const char* bytes, size_t length) { return host && host->clipboard_put_text(bytes, length); }
bool clipboard_get_text(std::string& text) { return host && host->clipboard_get_text(text); }
void primary_selection_made() {
    if (host) host->selection_made();
}
bool primary_owned() { return host && host->primary_owned(); }
bool primary_get_text(std::string& text) { return host && host->primary_get_text(text); }
