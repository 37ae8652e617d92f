#include "util/path_text.h"

void strip_extension(std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
}

void add_separator(std::string& path) {
    // A backslash is an ordinary file-name character on Linux, not a separator.
    if (path.empty() || path.back() == '/') return;
    path += '/';
}
