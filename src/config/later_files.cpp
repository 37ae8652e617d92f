// Stand-in for the file-name matcher until the file loader provides it.
#include <cstring>

#include "files/file_names.h"
#include "util/text.h"

// Tells whether a file name's extension is in a list such as "c,cpp;h", ignoring case; being weak,
// the function gives way to an ordinary definition at link time.
#define LATER __attribute__((weak))

LATER bool match_extension(const char* name, const char* list, const Buffer*) {
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    const char* dot = std::strrchr(base, '.');
    // A name without a dot, such as "README", can match only a lone * or ?.
    const char* extension = dot ? dot + 1 : "";
    while (*list) {
        size_t length = std::strcspn(list, " ,;");
        if (length > 10) length = 10;
        if (length == 1 && (*list == '*' || *list == '?')) return true;
        if (length && std::strlen(extension) == length && compare_nocase_n(extension, list, length) == 0)
            return true;
        list += length;
        while (*list == ' ' || *list == ',' || *list == ';') ++list;
    }
    return false;
}
