/*
 * Cuts a definition at its first bar and scans the template's tokens in the same steps as
 * expand_template, so the two must change together.
 */
#include "tools/tool_def.h"

#include <cstring>

void tool_menu_name(const char* definition, char* name) {
    const char* bar = std::strchr(definition, '|');
    size_t length = bar ? static_cast<size_t>(bar - definition) : 0;
    if (length > TOOL_NAME_SIZE - 1) length = TOOL_NAME_SIZE - 1;
    std::memcpy(name, definition, length);
    name[length] = 0;
}

const char* tool_template(const char* definition) {
    const char* bar = std::strchr(definition, '|');
    return bar ? bar + 1 : nullptr;
}

bool tool_uses_word(const char* definition) {
    const char* text = tool_template(definition);
    if (!text) return false;
    while ((text = std::strchr(text, '%'))) {
        char token = text[1];
        // A lone % ends the text; stepping two on would pass the terminator.
        if (!token) return false;
        if (token == 'w' || token == 'W') return true;
        // In "%%w" the second % is skipped too, so the w is plain text.
        text += 2;
        if (token == 'e' || token == 'E') {
            // A variable name runs to its closing "%".
            const char* end = std::strchr(text, '%');
            // An unclosed name takes the whole rest.
            if (!end) return false;
            text = end + 1;
        }
    }
    return false;
}
