// Opening the project's files for the browser.
#include <cerrno>
#include <cstring>
#include <string>

#include "config/config.h"
#include "files/file_access.h"
#include "files/file_manager.h"

void open_project_files() {
    constexpr size_t ITEM_LENGTH = 8;
    for (const char* list = MakeFiles; *list;) {
        list += std::strspn(list, " ,;");
        size_t length = std::strcspn(list, " ,;");
        if (!length) break;
        // A longer item goes on as a further item after its eighth character.
        if (length > ITEM_LENGTH) length = ITEM_LENGTH;
        std::string pattern = "*." + std::string(list, length);
        if (file_exists(pattern.c_str())) open_file(pattern.c_str(), 0);
        list += length;
    }
    errno = 0;
}
