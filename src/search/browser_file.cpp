// Reading browser-file lines as locations, and stepping through the entries.
#include "search/browser_file.h"

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <utility>
#include <vector>

#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/movement.h"
#include "edit/view.h"
#include "files/file_access.h"
#include "files/file_manager.h"
#include "loop/commands.h"
#include "model/line.h"
#include "search/browse.h"
#include "search/search_state.h"
#include "term/screen.h"
#include "ui/prompts.h"
#include "util/text.h"
#include "util/utf8.h"

namespace {

constexpr int LOCATION_TEXT = 79;
constexpr int ENTRY_MESSAGE = 78;

bool all_file_chars(const std::string& token) {
    for (unsigned char c : token)
        if (!is_file_char_no_space(c)) return false;
    return true;
}

int count_lines(const Buffer* buffer, const Line* upto, int* number) {
    int count = 0;
    for (const Line* line = buffer->first_line; line; line = line->next()) {
        ++count;
        if (line == upto) *number = count;
    }
    return count;
}

void forget_visited() {
    search_state.visited_name[0] = 0;
    search_state.visited_line = 0;
}

bool already_visited(const BrowseLocation& location) {
    const SearchState& s = search_state;
    // Names that differ only in case are two files.
    return s.visited_name[0] && std::strcmp(s.visited_name, location.file) == 0 &&
           s.visited_line == location.line;
}

void set_entry(Buffer* browser, Line* line) {
    browser->cursor_line = line;
    browser->cursor_index = 0;
    browser->cursor_column = 0;
}

// The next entry in the direction: the previous line, or the next line unless
// it is empty (a blank line ends the list); null when there is none.
Line* neighbour(Line* line, int direction) {
    if (direction < 0) return line_before(line);
    return line->next() && line->next()->length > 0 ? line->next() : nullptr;
}

void show_entry_message(Buffer* browser) {
    int number = 1;
    int count = count_lines(browser, browser->cursor_line, &number);
    browser->line_number_cache = number;
    browser->line_number_line = browser->cursor_line;
    show_utf8_message(browse_entry_message(number, count, browser->cursor_line).c_str(), 2);
}

// Opens the entry's file at its line and column; false when the open failed.
bool visit(Buffer* browser, const BrowseLocation& location) {
    Buffer* before = current_buffer();
    if (open_file(location.file, 0) != 0) {
        errno = 0;
        if (current_buffer() != before) display_buffer_changed();
        else update_view();
        return false;
    }
    if (current_buffer() != before) display_buffer_changed();
    // Browse numbers the lines as they are; other browser files carry messages
    // about the files on disk, whose lines the line tags still find after edits.
    if (std::strcmp(browser->name, "browse") == 0) goto_line(static_cast<int>(location.line));
    else goto_tagged_line(static_cast<int>(location.line));
    Buffer* buffer = current_buffer();
    long column = location.column > 1 ? location.column - 1 : 0;
    buffer->cursor_index = location_index(buffer, buffer->cursor_line, column);
    buffer->cursor_column = display_column(buffer->cursor_line, buffer->cursor_index);
    update_view();
    copy_bounded(search_state.visited_name, location.file, sizeof search_state.visited_name);
    search_state.visited_line = location.line;
    return true;
}

}  // namespace

BrowseLocation parse_location(const unsigned char* text, int length) {
    int n = length < LOCATION_TEXT ? length : LOCATION_TEXT;
    auto separator = [&](int k) {
        unsigned char c = text[k];
        if (c == ' ' || c == '\t' || c == ',' || c == ';') return true;
        if (c != ':') return false;
        // A drive letter's ":" and one that ends the line belong to the token.
        if (k + 1 >= length) return false;
        return text[k + 1] != '\\' && text[k + 1] != '/';
    };
    struct Span {
        int start, end;
    };
    std::vector<Span> spans;
    for (int i = 0;;) {
        while (i < n && separator(i)) ++i;
        if (i >= n) break;
        int start = i;
        while (i < n && !separator(i)) ++i;
        spans.push_back({start, i});
    }
    auto token_text = [&](const Span& span) {
        return std::string(reinterpret_cast<const char*>(text) + span.start, span.end - span.start);
    };

    // File names often hold blanks: the longest run of tokens joined by blanks
    // that names an existing file is the file name, as one token.
    int joined_from = -1, joined_to = -1;
    size_t longest = 0;
    for (size_t i = 0; i < spans.size(); ++i)
        for (size_t j = i + 1; j < spans.size(); ++j) {
            bool blanks = true;
            for (int k = spans[j - 1].end; k < spans[j].start && blanks; ++k) blanks = text[k] == ' ';
            if (!blanks) break;
            std::string name = token_text({spans[i].start, spans[j].end});
            if (name.size() > longest && file_size(name.c_str()) >= 0) {
                longest = name.size();
                joined_from = static_cast<int>(i);
                joined_to = static_cast<int>(j);
            }
        }
    int file = -1;
    if (joined_from >= 0) {
        spans[joined_from].end = spans[joined_to].end;
        spans.erase(spans.begin() + joined_from + 1, spans.begin() + joined_to + 1);
        file = joined_from;
    }

    // At most four tokens count, the scan ending with the fourth.
    std::string tokens[4];
    int count = std::min<int>(static_cast<int>(spans.size()), 4);
    for (int t = 0; t < count; ++t) tokens[t] = token_text(spans[t]);

    BrowseLocation location;
    if (file >= count) file = -1;
    for (int t = 0; t < count && file < 0; ++t)
        if (tokens[t].find('.') != std::string::npos) file = t;
    if (file < 0 && count > 0 && all_file_chars(tokens[0])) file = 0;
    if (file >= 0) copy_bounded(location.file, tokens[file].c_str(), sizeof location.file);

    int line = -1;
    for (int t = 0; t < count && line < 0; ++t)
        if (t != file && all_number_chars(tokens[t].c_str())) line = t;
    if (line < 0) return location;
    location.line = parse_number(tokens[line].c_str());
    for (int t = line + 1; t < count; ++t)
        if (t != file && all_number_chars(tokens[t].c_str())) {
            location.column = parse_number(tokens[t].c_str());
            break;
        }
    return location;
}

BrowseLocation parse_location(const char* text) {
    return parse_location(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
}

std::string browse_entry_text(const char* name, int line_number, int column) {
    return std::string(name) + " " + std::to_string(line_number) + ":" + std::to_string(column + 1);
}

bool is_header_entry(const std::string& entry) {
    // Only the file name counts: a "." in a directory name says nothing.
    size_t space = entry.rfind(' ');
    std::string name = entry.substr(0, space);
    size_t slash = name.rfind('/');
    size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot != std::string::npos && dot + 1 < name.size() && (name[dot + 1] == 'h' || name[dot + 1] == 'H');
}

std::string browse_entry_message(int number, int count, const Line* line) {
    std::string text = "[" + std::to_string(number) + "/" + std::to_string(count) + "] ";
    if (line) text.append(line->chars(), line->length);
    // The browser file is UTF-8: the message is cut at a character start.
    if (text.size() > ENTRY_MESSAGE)
        text.resize(utf8_char_start(reinterpret_cast<const unsigned char*>(text.data()),
                                    static_cast<int>(text.size()), ENTRY_MESSAGE));
    return text;
}

Buffer* find_browser_file() {
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i]->flags & BUF_ERRORS) return buffers[i];
    return nullptr;
}

void browse_step(int direction, bool complain) {
    if (direction == 0) forget_visited();
    Buffer* browser = find_browser_file();
    if (!browser) {
        if (complain) alert("No browser file");
        return;
    }
    if (direction != 0) {
        if (Line* next = neighbour(browser->cursor_line, direction)) set_entry(browser, next);
        else forget_visited();
    }
    BrowseLocation location;
    for (;;) {
        location = parse_location(browser->cursor_line->text, browser->cursor_line->length);
        if (location.valid() && !already_visited(location)) {
            if (visit(browser, location)) show_entry_message(browser);
            return;
        }
        if (direction == 0) break;
        Line* next = neighbour(browser->cursor_line, direction);
        if (!next) break;
        set_entry(browser, next);
    }
    if (location.valid()) {
        show_entry_message(browser);
        return;
    }
    // Nothing left to visit: show the browser file itself.
    int index = buffer_index(browser);
    if (index > 0) {
        std::swap(buffers[0], buffers[index]);
        display_buffer_changed();
    }
    forget_visited();
    show_entry_message(browser);
}

void cmd_next_browse(KeyCode) { browse_step(1, true); }
void cmd_previous_browse(KeyCode) { browse_step(-1, true); }
