// The one-line description of a buffer used by the position line, the
// identification line and the list of open files.
#include <cstdio>

#include "display/display_state.h"
#include "display/message_line.h"
#include "model/buffer.h"

TextOut& TextOut::add_number(long long value) {
    // Room for the longest value, -9223372036854775808, which takes 20 characters and a
    // terminator.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%lld", value);
    return add(digits);
}

TextOut& TextOut::add_hex_byte(unsigned value) {
    char digits[4];
    // The mask keeps the low byte, so 0x1F3 gives "F3"; add_hex_code, without it, gives "1F3".
    std::snprintf(digits, sizeof digits, "%02X", value & 0xFF);
    return add(digits);
}

TextOut& TextOut::add_hex_code(unsigned value) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%02X", value);
    return add(digits);
}

// Appends the pieces from left to right, so a small size cuts the end of the text first. A
// modified Unix buffer "a.c" with autoindent and no wrapping reads "* a-u a.c".
void describe_buffer(char* out, const Buffer* buffer, bool with_version, int size) {
    TextOut text(out, size);
    uint32_t flags = buffer->flags;
    text.add(flags & BUF_MODIFIED ? "* " : "- ");
    if (with_version) {
        text.add("VUX " VUX_VERSION " - ");
    } else {
        const char mode[] = {flags & BUF_AUTOINDENT ? 'a' : '-', buffer->wrap_column > 0 ? 'w' : '-',
                             flags & BUF_UNIX ? 'u' : 'd', ' ', 0};
        text.add(mode);
    }
    // Only the first matching flag is named: a new buffer with BUF_KILL also set shows "new file -
    // ".
    if (flags & BUF_NEW) text.add("new file - ");
    else if (flags & BUF_ERRORS) text.add("browser file - ");
    else if (flags & BUF_KILL) text.add("kill buffer - ");
    text.add(buffer->name);
    if (flags & BUF_BINARY) text.add(" (bin)");
    else if (flags & BUF_HEX) text.add(" (hex)");
    // These notes are independent and may all appear together.
    if (flags & BUF_READONLY) text.add(" (read only)");
    if (flags & BUF_TRUNCATED) text.add(" (truncated)");
    if (flags & BUF_SPLIT) text.add(" (long lines were split)");
}
