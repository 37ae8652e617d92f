// The default name offered by Open: a quoted or bracketed name at the cursor,
// looked up along the include paths.
#include <cstring>
#include <string>

#include "files/file_manager.h"
#include "files/file_names.h"
#include "model/buffer.h"
#include "util/text.h"

namespace {

bool opens_name(int c) { return c == '"' || c == '\'' || c == '<'; }
bool closes_name(int c) { return c == '"' || c == '\'' || c == '>'; }
bool name_char(unsigned char c) { return is_file_char_no_space(c); }

}  // namespace

// The result stays an empty string on each early return; it is filled only by the last step.
void name_under_cursor(char* result) {
    result[0] = 0;
    Buffer* buffer = current_buffer();
    if (!buffer || !buffer->cursor_line) return;
    const Line* line = buffer->cursor_line;
    const unsigned char* text = line->text;
    int length = line->length;
    // Indexes outside the line read as a space, since the cursor may stand past the last
    // character.
    auto at = [&](int i) { return i >= 0 && i < length ? text[i] : static_cast<unsigned char>(' '); };

    int index = buffer->cursor_index;
    // A cursor on the opening delimiter counts as on the name's first character.
    if (opens_name(at(index))) ++index;
    if (!name_char(at(index))) return;
    int start = index, end = index;
    while (start > 0 && name_char(text[start - 1])) --start;
    while (end < length && name_char(text[end])) ++end;
    // In `#include "a.h"` start is 10 and end 13, so the quotes at 9 and 13 are checked.
    if (start == 0 || !opens_name(text[start - 1]) || end >= length || !closes_name(text[end])) return;
    if (end - start > MAX_PATH_LEN) return;

    std::string run(reinterpret_cast<const char*>(text) + start, end - start);
    char found[MAX_PATH_LEN + 1] = {};
    // VUX_INCLUDE is tried only when INCLUDE gives nothing; failing both, the name stays as
    // written in the text.
    if (search_path(found, run.c_str(), nullptr, "INCLUDE") || search_path(found, run.c_str(), nullptr, "VUX_INCLUDE"))
        run = found;
    if (!normalise_path(run)) return;
    std::memcpy(result, run.c_str(), run.size() + 1);
}
