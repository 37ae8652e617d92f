// The incremental search loop and the find routines.
#include "search/incremental_search.h"

#include <cstring>
#include <string>

#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/typing.h"
#include "edit/view.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "model/line.h"
#include "search/file_grep.h"
#include "search/match.h"
#include "search/pivot_window.h"
#include "search/replace.h"
#include "search/search_state.h"
#include "search/search_ui.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "util/text.h"
#include "util/utf8.h"

namespace {

constexpr int LEFT_BUTTON = 1;

// Returns only after a poll shows no button down, so a press still held is not taken by the caller
// for a new one.
void wait_buttons_up() {
    term_poll_mouse();
    while (mouse_buttons) {
        (void)term_key_ready();  // paces the polling
        term_poll_mouse();
    }
}

// Keeps the buffer's line number cache right when the cursor moved by a known count.
struct LineCount {
    Buffer* buffer;
    // The cursor line's number at construction, or -1 when the cache belongs to another line;
    // moved_to then leaves the cache alone. With 120 cached and a match 3 lines down, it stores
    // 123.
    int start;
    explicit LineCount(Buffer* b)
        : buffer(b), start(b->line_number_line == b->cursor_line ? b->line_number_cache : -1) {}
    void moved_to(Line* line, int delta) {
        if (start <= 0) return;
        buffer->line_number_cache = start + delta;
        buffer->line_number_line = line;
    }
};

Line* last_line(Buffer* buffer) {
    Line* line = buffer->first_line;
    while (line->next()) line = line->next();
    return line;
}

void copy_text(char* out, const char* text) { copy_bounded(out, text, SEARCH_TEXT_SIZE); }

// Slots count from 1. A number out of range, or a slot without a line, leaves the cursor where it
// is.
void return_to_slot(int slot) {
    if (slot < 1 || slot > POSITION_SLOTS) return;
    const SearchPosition& position = search_state.positions[slot];
    if (position.line) set_search_cursor(position.line, position.index);
}

void show_prompt(const char* string, bool fresh, int result) {
    std::string text;
    if (result == FIND_NONE_BACKWARD || result == FIND_NONE_FORWARD) {
        text = std::string("\"") + string + "\" not found";
    } else {
        if (fresh && search_state.previous[0]) text = std::string("Search: [") + search_state.previous + "] ";
        else text = std::string("Search: ") + string;
        if (grep_active() && !fresh) {
            show_grep_message(text);
            return;
        }
    }
    show_message_text(text.c_str(), 0);
}

// Where the last character of the search text starts (a whole UTF-8
// character in a UTF-8 buffer, one byte otherwise).
int search_text_char_start(const char* text, int length) {
    if (!utf8_buffer()) return length - 1;
    return utf8_prev_char(reinterpret_cast<const unsigned char*>(text), length, length);
}

}  // namespace

void set_search_cursor(Line* line, int index) {
    Buffer* buffer = current_buffer();
    buffer->cursor_line = line;
    buffer->cursor_index = index;
    buffer->cursor_column = display_column(line, index);
}

// Tries the given line from column on, then each later line from 0, and in file grep goes on into
// the next files. Without a match the cursor stays put, unless another file was opened: it is then
// at that file's start.
int find_forward_from(const char* string, Line* line, int column) {
    Buffer* buffer = current_buffer();
    SearchPattern pattern = make_pattern(string, SearchMode, utf8_buffer());
    LineCount count(buffer);
    PivotWindow window(pattern, buffer);
    int delta = 0;
    for (;;) {
        int found = window.find(line->text, line->length, column);
        if (found >= 0) {
            set_search_cursor(line, found + pattern.length);
            count.moved_to(line, delta);
            return FIND_FOUND;
        }
        if (line->next()) {
            line = line->next();
            column = 0;
            ++delta;
            continue;
        }
        if (!grep_active()) return FIND_NONE_FORWARD;
        int step = grep_step(+1);
        if (step == GREP_NO_FILE) return FIND_NONE_FORWARD;
        if (step == GREP_FAILED) return FIND_FILE_FAILED;
        // The new file may differ in encoding and has its own lines and load blocks, so pattern,
        // line, count and window must all be renewed before the loop goes on.
        buffer = current_buffer();
        pattern = make_pattern(string, SearchMode, utf8_buffer());
        line = buffer->first_line;
        set_search_cursor(line, 0);
        // The first line is number 1. The cache must be set before LineCount is rebuilt, which
        // reads it.
        buffer->line_number_cache = 1;
        buffer->line_number_line = line;
        count = LineCount(buffer);
        window = PivotWindow(pattern, buffer);
        delta = 0;
        column = 0;
        clear_positions();
    }
}

int find_forward(const char* string, bool skip) {
    Buffer* buffer = current_buffer();
    int n = static_cast<int>(strnlen(string, SEARCH_TEXT_SIZE - 1));
    // After a forward match the cursor is past its end, so subtracting n gives its start. With
    // "foo" found at column 10 the cursor is at 13: skip goes on from 13 - 3 + 1 = 11, otherwise
    // 10 is tried again. A negative result is raised to 0.
    int column = buffer->cursor_index - n + (skip ? 1 : 0);
    return find_forward_from(string, buffer->cursor_line, column < 0 ? 0 : column);
}

int find_backward(const char* string, bool skip) {
    Buffer* buffer = current_buffer();
    SearchPattern pattern = make_pattern(string, SearchMode, utf8_buffer());
    Line* line = buffer->cursor_line;
    // After a backward match the cursor is on its first character, so one less passes over it.
    // Index 0 gives -1, which matches nothing, and the loop goes to the line before.
    int column = skip ? buffer->cursor_index - 1 : buffer->cursor_index;
    LineCount count(buffer);
    int delta = 0;
    for (;;) {
        int found = find_in_line_backward(pattern, line->text, line->length, column);
        if (found >= 0) {
            set_search_cursor(line, found);
            count.moved_to(line, delta);
            return FIND_FOUND;
        }
        if (Line* before = line_before(line)) {
            line = before;
            // The last column where the pattern fits; negative, and so without a match, when the
            // line is shorter than the pattern.
            column = line->length - pattern.length;
            --delta;
            continue;
        }
        if (!grep_active()) return FIND_NONE_BACKWARD;
        int step = grep_step(-1);
        if (step == GREP_NO_FILE) return FIND_NONE_BACKWARD;
        if (step == GREP_FAILED) return FIND_FILE_FAILED;
        buffer = current_buffer();
        pattern = make_pattern(string, SearchMode, utf8_buffer());
        line = last_line(buffer);
        set_search_cursor(line, line->length);
        // The last line's number is not known here. With -1 the new LineCount stores nothing, so
        // no wrong number gets into the cache.
        buffer->line_number_cache = -1;
        count = LineCount(buffer);
        delta = 0;
        column = line->length - pattern.length;
        clear_positions();
    }
}

// Backs up to the start of the word, then copies forward. In "foo bar" a cursor at 5 goes back to
// 4 and gives "bar"; at 3, on the space, it goes back to 0 and gives "foo".
void word_at_cursor(char* out) {
    out[0] = 0;
    Buffer* buffer = current_buffer();
    if (!buffer || !buffer->cursor_line) return;
    const Line* line = buffer->cursor_line;
    int index = buffer->cursor_index < line->length ? buffer->cursor_index : line->length;
    while (index > 0 && word_char_at(line, prev_char(line, index))) index = prev_char(line, index);
    int n = 0;
    while (index < line->length && word_char_at(line, index)) {
        int end = next_char(line, index);
        if (n + end - index > SEARCH_TEXT_SIZE - 1) break;  // no half characters
        while (index < end) out[n++] = static_cast<char>(line->text[index++]);
    }
    out[n] = 0;
}

void draw_search_hint(const char* text, int offset) {
    term_goto(screen.width - offset - (ShowBar ? 1 : 0), screen.height - 1);
    term_set_attr(static_cast<Attr>(UICol));
    term_puts(text);
    term_set_attr(static_cast<Attr>(NormCol));
}

void update_search_screen() {
    update_view();
    redraw_screen();
    term_refresh();
}

KeyRead wait_search_key() {
    wait_buttons_up();
    bool saved = busy;
    busy = false;
    // Esc is the answer when no input can arrive any more, so the search loop ends instead of
    // waiting forever.
    KeyRead read{KEY_ESC, 0};
    for (;;) {
        if (input_pending()) {
            read = read_key();
            break;
        }
        term_poll_mouse();
        if (mouse_buttons) {
            read = {(mouse_buttons & LEFT_BUTTON) ? KEY_ENTER : KEY_ESC, 0};
            // The press ends here; it must not reach the text as a click.
            wait_buttons_up();
            break;
        }
        if (!input_can_arrive()) break;
    }
    busy = saved;
    if (key_byte(read.key) == 13 && (read.shift & MOD_CTRL))
        read.key = (read.key & ~0xFF) | 10;
    return read;
}

// Each round shows the prompt, waits for a key and edits the text, steps to another match or ends.
// Slot 1 must hold the starting position before the call, since Backspace and restarted searches
// return to it.
void incremental_search(KeyCode invoking) {
    SearchState& s = search_state;
    char string[SEARCH_TEXT_SIZE] = "";
    int length = 0;
    bool fresh = true;
    bool quiet = false;
    int result = FIND_FOUND;

    open_message_box(nullptr);
    draw_search_hint("ctrl+R to replace", 19);
    busy = true;
    for (;;) {
        show_prompt(string, fresh, result);
        result = FIND_FOUND;
        update_search_screen();
        KeyCode key = wait_search_key().key;
        // A typed character above U+007F is text, whatever its low byte (U+4E0D is no Enter).
        int c = key_byte(key);
        bool arrow = key == KEY_UP || key == KEY_DOWN || key == KEY_LEFT || key == KEY_RIGHT;
        if (fresh) {
            // Only as the first key do Enter and the arrows take up the previous search text.
            // Enter then becomes KEY_RIGHT, because its own low byte would end the loop below.
            if (c == 13 || c == 10 || arrow) {
                copy_text(string, s.previous);
                length = static_cast<int>(std::strlen(string));
            }
            if (c == 13 || c == 10) {
                key = KEY_RIGHT;
                c = 0;
            }
            fresh = false;
        }
        if (invoking && key == invoking) {
            // The forward step that follows finds the word itself while the cursor is inside it:
            // for "count" at column 4 and the cursor at 6, it starts at 6 - 5 + 1 = 2. The cursor
            // is then at 9, so the next press starts at 5 and goes on to another occurrence.
            word_at_cursor(string);
            length = static_cast<int>(std::strlen(string));
            clear_positions();
            push_position();
            key = KEY_RIGHT;
            c = 0;
        }
        if (c == 13 || c == 10 || c == 27 || c == 3 || c == 7) break;

        if (c == 0x12) {  // ctrl+R
            bool read_only = current_buffer()->flags & BUF_READONLY;
            // Emptied first, so that text present after replace_command comes from that call; it
            // is shown once the box is closed.
            message_text[0] = 0;
            if (!read_only) replace_command(string);
            if (length) copy_text(s.previous, string);
            close_message_box();
            if (read_only) show_message_text("File is read-only", 1);
            else if (message_text[0]) show_message(1);
            busy = false;
            return;
        }

        Buffer* buffer = current_buffer();
        Line* before = buffer->cursor_line;
        bool stepped = false, typed = false;
        if (c == 8 && !(key & KEY_UNICODE)) {
            if (length > 0) {
                length = search_text_char_start(string, length);
                string[length] = 0;
                // A shorter keyword may match earlier than the current place, so the cursor goes
                // back to slot 1. The other modes go back one position, and slot 1 is never taken
                // off.
                if (SearchMode == SEARCH_KEYWORD) {
                    return_to_slot(1);
                } else if (s.top > 0) {
                    if (s.top > 1) --s.top;
                    return_to_slot(s.top);
                }
            }
        } else if (key == KEY_UP || key == KEY_LEFT || key == KEY_RIGHT || key == KEY_DOWN) {
            bool back = key == KEY_UP || key == KEY_LEFT;
            result = back ? find_backward(string, true) : find_forward(string, true);
            stepped = true;
        } else if (((c < 32 && c != 9) && !(key & KEY_UNICODE)) || length >= SEARCH_TEXT_SIZE - 1) {
            // ignored
        } else {
            unsigned char bytes[4];
            int n = typed_bytes(current_buffer(), key, bytes);
            if (n == 0 || length + n > SEARCH_TEXT_SIZE - 1) continue;
            for (int i = 0; i < n; ++i) string[length++] = static_cast<char>(bytes[i]);
            string[length] = 0;
            // A keyword, or a last character that the typed mark joins, may match
            // before the current match: the search starts again where it began.
            bool joins = search_text_char_start(string, length) < length - n;
            if (SearchMode == SEARCH_KEYWORD || joins) return_to_slot(1);
            result = find_forward(string, false);
            typed = true;
        }
        if (result == FIND_FILE_FAILED) {
            // The reason for the failure is already on screen, and "Search completed" would
            // replace it.
            quiet = true;
            break;
        }
        if (current_buffer() != buffer || current_buffer()->cursor_line != before)
            reveal(current_buffer()->cursor_line);
        // A step makes its match the new slot 1, so Backspace cannot go back past it. Typed text
        // adds a position even when nothing was found, which a later Backspace can then take off.
        if (stepped) clear_positions();
        if (stepped || typed) push_position();
    }
    close_message_box();
    if (length) copy_text(s.previous, string);
    if (!quiet) show_message_text("Search completed", 1);
    busy = false;
}

void search_command(KeyCode key) {
    // Without a grep list the find routines stop at the buffer's ends instead of moving to other
    // files.
    clear_grep_list();
    clear_positions();
    push_position();
    incremental_search(key);
}

void cmd_search(KeyCode key) { search_command(key); }
