// File grep: the grep list and the opening, saving and closing of its files.
#include "search/file_grep.h"

#include <cerrno>
#include <string>

#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/clipboard.h"
#include "files/file_manager.h"
#include "files/save_buffer.h"
#include "loop/key_reader.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "search/incremental_search.h"
#include "search/search_state.h"
#include "search/search_ui.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

// Callback for expand_wildcards; the order in which paths arrive is the order grep_step walks
// through.
int add_grep_file(const char* path, uint32_t) {
    search_state.grep_files.push_back(path);
    return 0;
}

// Without pacing: checking between files must not slow the grep down.
bool aborted() {
    bool saved = busy;
    busy = true;
    bool abort = check_abort();
    busy = saved;
    return abort;
}

// Taken out of the buffer list before it is freed, so the list never holds a dead pointer. A
// buffer no longer in the list is left alone.
void close_grep_buffer(Buffer* buffer) {
    int index = buffer_index(buffer);
    if (index < 0) return;
    remove_buffer(index);
    free_buffer(buffer);
}

}  // namespace

bool grep_active() { return !search_state.grep_files.empty(); }

const char* grep_current_name() {
    const SearchState& s = search_state;
    if (s.grep_current < 0 || s.grep_current >= static_cast<int>(s.grep_files.size())) return "";
    return s.grep_files[s.grep_current].c_str();
}

void show_grep_message(const std::string& text) {
    std::string prefix = std::string("[") + grep_current_name() + "] ";
    // The name in the prefix goes out unconverted either way; the conversion applies to the text
    // alone.
    if (utf8_buffer()) show_message_text((prefix + text).c_str(), 0);
    else show_utf8_message((prefix + cp437_text_as_utf8(text)).c_str(), 0);
}

// Forgets the grep's buffer without closing it, so the file last opened stays open when the grep
// ends.
void clear_grep_list() {
    SearchState& s = search_state;
    s.grep_files.clear();
    s.grep_current = -1;
    s.grep_buffer = nullptr;
    s.grep_loaded = false;
}

bool open_grep_file(int index) {
    SearchState& s = search_state;
    if (index < 0 || index >= static_cast<int>(s.grep_files.size())) return false;
    if (aborted()) return false;
    // The file the grep loaded itself goes away again, saved when it was changed.
    if (s.grep_loaded && s.grep_buffer && buffer_index(s.grep_buffer) >= 0) {
        Buffer* old = s.grep_buffer;
        if (old->flags & BUF_MODIFIED) {
            BusyLowered questions;
            // A failed save stops here with the grep state untouched, so the changed buffer stays
            // open and remains the current grep file.
            if (save_buffer(old) != 0) return false;
        }
        close_grep_buffer(old);
        display_buffer_changed();
    }
    // Cleared before the next exits, so that a failure below cannot leave a pointer to the buffer
    // just freed.
    s.grep_buffer = nullptr;
    s.grep_loaded = false;
    if (aborted()) return false;

    // Set before the open is tried: if file 2 fails, grep_step(1) goes on to file 3 instead of
    // trying 2 again.
    s.grep_current = index;
    int before = buffer_count;
    int error;
    {
        BusyLowered questions;
        error = open_file(s.grep_files[index].c_str(), 0);
    }
    if (error != 0) {
        errno = 0;
        if (buffer_count) display_buffer_changed();
        return false;
    }
    Buffer* buffer = current_buffer();
    // One buffer more than before means this call loaded the file. A file that was already open
    // leaves the count alone, and the grep will not close it when moving on.
    bool loaded = buffer_count == before + 1;
    if (loaded && (buffer->flags & (BUF_SPLIT | BUF_NEW))) {
        const char* why = (buffer->flags & BUF_SPLIT) ? "File has long lines" : "File not found";
        close_grep_buffer(buffer);
        {
            BusyLowered questions;
            alert(why);
        }
        // Closing the refused file may have emptied the buffer list, leaving nothing to display.
        if (buffer_count) display_buffer_changed();
        return false;
    }
    s.grep_buffer = buffer;
    s.grep_loaded = loaded;
    display_buffer_changed();
    return true;
}

// Separates running off either end of the list from a file that could not be opened, so a caller
// can skip the latter and step again.
int grep_step(int direction) {
    int next = search_state.grep_current + direction;
    if (next < 0 || next >= static_cast<int>(search_state.grep_files.size())) return GREP_NO_FILE;
    return open_grep_file(next) ? GREP_OPENED : GREP_FAILED;
}

void file_grep_command(KeyCode key) {
    SearchState& s = search_state;
    if (prompt_string("Search file spec", s.grep_spec, PROMPT_TEXT_SIZE - 1, is_file_name_char, true) == 27) return;
    if (!s.grep_spec[0]) return;
    clear_grep_list();
    clear_positions();
    int error = expand_wildcards(s.grep_spec, add_grep_file, 0);
    if (error > 0) {
        alert(error_text_for(error));
        clear_grep_list();
        return;
    }
    if (grep_active() && open_grep_file(0)) {
        Buffer* buffer = current_buffer();
        // The search starts at the top of the first file, and the line number cache is set to
        // match the moved cursor.
        set_search_cursor(buffer->first_line, 0);
        buffer->line_number_cache = 1;
        buffer->line_number_line = buffer->first_line;
        clear_positions();
        push_position();
        incremental_search(key);
    }
    // Reached after the search as well as after a failed open, so grep_active() is false once the
    // command returns.
    clear_grep_list();
}

void cmd_file_grep(KeyCode key) { file_grep_command(key); }
