// Finding a file along the directories of an environment variable.
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/file_access.h"
#include "files/file_manager.h"
#include "files/file_names.h"
#include "model/buffer.h"

namespace {

// Tries the name in one place (prefix is empty or ends in "/").
bool try_place(char* result, const std::string& prefix, const char* name, const char* extensions) {
    std::string base = prefix + name;
    auto found = [&](const std::string& path) {
        // The result must have room for MAX_PATH_LEN characters and the final zero; a longer path
        // counts as not found.
        if (path.size() > static_cast<size_t>(MAX_PATH_LEN) || !file_exists(path.c_str())) return false;
        std::memcpy(result, path.c_str(), path.size() + 1);
        return true;
    };
    // Only the last path part is looked at, so "lib.d/main" has no extension. With the list "c,h"
    // it is tried as "lib.d/main.c", then "lib.d/main.h", and never bare.
    bool has_extension = std::strchr(file_name_part(name), '.') != nullptr;
    if (has_extension || !extensions || !*extensions) return found(base);
    for (const char* list = extensions; *list;) {
        size_t skip = std::strspn(list, " ,;");
        list += skip;
        size_t length = std::strcspn(list, " ,;");
        if (!length) break;
        if (found(base + "." + std::string(list, length))) return true;
        list += length;
    }
    return false;
}

}  // namespace

// The name as given goes first, then the variable's directories in their order; the first hit
// wins, and without one the result is left untouched.
bool search_path(char* result, const char* name, const char* extensions, const char* variable) {
    if (try_place(result, "", name, extensions)) return true;
    const char* directories = variable ? std::getenv(variable) : nullptr;
    if (!directories) return false;
    for (const char* list = directories; *list;) {
        list += std::strspn(list, " ,:;");
        size_t length = std::strcspn(list, " ,:;");
        // Only separators were left, so the list is done. Past this point the prefix is not empty,
        // which back() below relies on.
        if (!length) break;
        std::string prefix(list, length);
        if (prefix.back() != '/') prefix += '/';
        if (try_place(result, prefix, name, extensions)) return true;
        list += length;
    }
    return false;
}
