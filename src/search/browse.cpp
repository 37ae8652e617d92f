// Browse: every whole-word occurrence of a word in the loaded files, collected
// into the browser file "browse" in an order that puts definitions first.
#include "search/browse.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/message_line.h"
#include "files/file_manager.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "model/line.h"
#include "search/browser_file.h"
#include "search/incremental_search.h"
#include "search/match.h"
#include "search/search_state.h"
#include "term/screen.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

struct Entry {
    int key;
    bool header;
    std::string text;
};

// A browser file emptied for new entries, in the slot of the old one or at the end of the list.
Buffer* fresh_browser_file() {
    Buffer* old = find_browser_file();
    if (!old && buffer_count >= MAX_BUFFERS) {
        alert("Too many open files");
        return nullptr;
    }
    // Its lines quote files, which on Linux are UTF-8.
    Buffer* fresh = new_buffer("browse", BUF_ERRORS | BUF_UNIX | BUF_UTF8);
    if (!fresh) return nullptr;
    if (old) {
        buffers[buffer_index(old)] = fresh;
        free_buffer(old);
    } else {
        append_buffer(fresh);
    }
    return fresh;
}

void collect(const SearchPattern& pattern, Buffer* buffer, std::vector<Entry>& entries) {
    int number = 0;
    for (const Line* line = buffer->first_line; line; line = line->next()) {
        ++number;
        int column = find_in_line(pattern, line->text, line->length, 0);
        if (column < 0) continue;
        // Definitions sit at the left margin outside parentheses; calls and
        // parameters are ordered by where the word stands.
        bool in_parentheses = std::memchr(line->text, '(', column + 1) != nullptr;
        int key = in_parentheses ? column : indent_width(line);
        std::string text = browse_entry_text(buffer->name, number, location_column(buffer, line, column));
        bool header = is_header_entry(text);
        entries.push_back({key, header, std::move(text)});
    }
}

bool set_line_text(Line* line, const std::string& text) {
    if (!resize_line(line, static_cast<int>(text.size()))) return false;
    std::memcpy(line->text, text.data(), text.size());
    line->length = static_cast<uint16_t>(text.size());
    return true;
}

// Fills the browser file, whose only line is empty, with one line per entry.
void write_entries(Buffer* browser, const std::vector<std::string>& texts) {
    Line* last = browser->first_line;
    set_line_text(last, texts[0]);
    last->set_tag(1);
    for (size_t i = 1; i < texts.size(); ++i) {
        Line* line = new_line(static_cast<int>(texts[i].size()));
        if (!line) break;
        std::memcpy(line->text, texts[i].data(), texts[i].size());
        line->set_tag(static_cast<uint16_t>(i + 1));
        line->set_display_prev(last);
        last->link_next(line);
        last = line;
    }
}

}  // namespace

void browse(const char* text) {
    if (!text || !*text) return;
    term_hide_cursor();
    open_project_files();
    Buffer* browser = fresh_browser_file();
    if (!browser) return;

    std::string searching = std::string("Searching for '") + text + "'";
    show_message_text(searching.c_str(), 0);
    term_refresh();

    std::vector<Entry> entries;
    for (int i = 0; i < buffer_count; ++i) {
        Buffer* buffer = buffers[i];
        if (buffer->flags & (BUF_BINARY | BUF_HEX | BUF_KILL | BUF_ERRORS)) continue;
        collect(make_pattern(text, SEARCH_KEYWORD, buffer->flags & BUF_UTF8), buffer, entries);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : (!a.header && b.header);
    });

    std::vector<std::string> texts;
    texts.reserve(entries.size() ? entries.size() : 1);
    for (Entry& entry : entries) texts.push_back(std::move(entry.text));
    if (texts.empty()) texts.push_back(std::string("\"") + text + "\" not found");
    write_entries(browser, texts);

    browser->cursor_line = browser->top_line = browser->first_line;
    browser->cursor_index = browser->cursor_column = 0;
    browse_step(0, true);
}

void browse_command() {
    char text[SEARCH_TEXT_SIZE];
    word_at_cursor(text);
    if (!text[0]) {
        if (prompt_string("Browse", text, PROMPT_TEXT_SIZE - 1, is_any_char) == 27 || !text[0]) return;
    }
    browse(text);
}

void cmd_browse(KeyCode) { browse_command(); }
