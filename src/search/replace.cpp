// Replace with confirmation: the replacement prompt and the answer loop.
#include "search/replace.h"

#include <cstring>
#include <string>

#include "display/message_line.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "model/line.h"
#include "model/undo.h"
#include "search/file_grep.h"
#include "search/incremental_search.h"
#include "search/search_state.h"
#include "search/search_ui.h"
#include "term/keys.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

const char KEY_HELP[] =
    "SPACE, ENTER, y = replace  \xB3  n = skip  \xB3  ctrl+ENTER = replace all";

enum class Shown { question, help, not_found };

void show_question(const char* string, const char* replacement) {
    std::string text = std::string("Replace \"") + string + "\" with \"" + replacement + "\" ?";
    if (grep_active()) show_grep_message(text);
    else show_message_text(text.c_str(), 0);
}

// The cursor sits just after a match: back to its start.
void back_to_match_start(int n) {
    Buffer* buffer = current_buffer();
    set_search_cursor(buffer->cursor_line, buffer->cursor_index - n);
}

// Replacements in a buffer other than the one the command started in go into
// a group of their own, so that Undo there takes back exactly them.
struct UndoGroups {
    Buffer* command_buffer = current_buffer();
    Buffer* grouped = nullptr;
    void before_change(Buffer* buffer) {
        if (buffer == command_buffer || buffer == grouped) return;
        buffer->undo = new_undo_group(buffer->undo);
        grouped = buffer;
    }
};

// Replaces the n bytes at the cursor. A replacement that cannot be made leaves
// the match as it was: "Line too long" is known before anything is deleted,
// and a failed insertion puts the match back.
bool replace_match(Buffer* buffer, int n, const char* replacement, int replacement_length, UndoGroups& groups) {
    Line* line = buffer->cursor_line;
    if (line->length - n + replacement_length > MAX_TEXT) {
        report_line_too_long();
        return false;
    }
    unsigned char match[SEARCH_TEXT_SIZE];
    std::memcpy(match, line->text + buffer->cursor_index, n);
    groups.before_change(buffer);
    delete_chars(buffer, n, &buffer->undo);
    if (replacement_length == 0 || insert_text(buffer, replacement, replacement_length, &buffer->undo)) return true;
    insert_text(buffer, match, n, &buffer->undo);
    back_to_match_start(n);
    return false;
}

}  // namespace

int replace_loop(const char* string, const char* replacement) {
    const int n = static_cast<int>(std::strlen(string));
    const int replacement_length = static_cast<int>(std::strlen(replacement));
    draw_search_hint("ctrl+Enter to replace all", 27);

    int result = find_forward(string, false);
    if (result != FIND_FOUND) return 0;
    back_to_match_start(n);

    UndoGroups groups;
    int count = 0;
    bool all = false;
    bool on_match = true;
    Shown shown = Shown::question;
    for (;;) {
        KeyCode key;
        if (all) {
            // Nothing left to replace once a step found no further match.
            if (!on_match) break;
            key = check_abort() ? KEY_ESC : ' ';
        } else {
            if (shown == Shown::help) show_message_text(KEY_HELP, 0);
            else if (shown == Shown::not_found) show_message_text("Not found", 0);
            else show_question(string, replacement);
            Buffer* buffer = current_buffer();
            reveal(buffer->cursor_line);
            update_search_screen();
            key = wait_search_key().key;
        }
        int c = key_byte(key);  // a typed character above U+007F is no answer
        if (c == ' ' || c == 13 || c == 'y' || c == 'Y') {
            if (!on_match) continue;
            Buffer* buffer = current_buffer();
            if (buffer->flags & BUF_READONLY) {
                show_message_text("File is read-only", 1);
                return -1;
            }
            if (!replace_match(buffer, n, replacement, replacement_length, groups)) return -1;
            discard_redo_after_edit(buffer);
            ++count;
            result = find_forward_from(string, buffer->cursor_line, buffer->cursor_index);
            if (result != FIND_FOUND) break;
            back_to_match_start(n);
            shown = Shown::question;
        } else if (c == 10) {
            show_message_text("Replacing...", 0);
            update_search_screen();
            all = true;
        } else if (c == 27 || c == 3 || c == 7) {
            break;
        } else if (key == KEY_UP || key == KEY_LEFT) {
            result = find_backward(string, true);
            if (result == FIND_FILE_FAILED) break;
            on_match = result == FIND_FOUND;
            shown = on_match ? Shown::question : Shown::not_found;
        } else if (c == 'n' || c == 'N' || key == KEY_RIGHT || key == KEY_DOWN) {
            // Past the match first: after a failed skip the cursor stays at its
            // end, so Up goes back to it.
            Buffer* buffer = current_buffer();
            int end = buffer->cursor_index + n;
            if (end > buffer->cursor_line->length) end = buffer->cursor_line->length;
            set_search_cursor(buffer->cursor_line, end);
            result = find_forward(string, true);
            if (result == FIND_FILE_FAILED) break;
            on_match = result == FIND_FOUND;
            if (on_match) back_to_match_start(n);
            shown = on_match ? Shown::question : Shown::not_found;
        } else {
            shown = Shown::help;
        }
    }
    reveal(current_buffer()->cursor_line);
    return count;
}

void replace_command(const char* string) {
    SearchState& s = search_state;
    char search[SEARCH_TEXT_SIZE];
    copy_bounded(search, *string ? string : s.previous, sizeof search);
    if (!search[0]) {
        show_message_text("No search string", 1);
        return;
    }
    std::string title = std::string("Replace \"") + search + "\" with";
    int answer;
    {
        BusyLowered prompt;
        answer = prompt_string(title.c_str(), s.replacement, PROMPT_TEXT_SIZE - 1, is_any_char);
    }
    if (answer == 27) {
        message_text[0] = 0;
        return;
    }
    int count = replace_loop(search, s.replacement);
    if (count < 0) {
        // "File is read-only" stays; a failed insertion was reported where it failed.
        if (!(current_buffer()->flags & BUF_READONLY)) message_text[0] = 0;
        return;
    }
    std::string text = std::to_string(count) + " replacement" + (count == 1 ? "" : "s") + " done";
    show_message_text(text.c_str(), 1);
}
