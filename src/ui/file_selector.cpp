/*
 * Shows a directory list under an edit field and keeps the two in step while edit_line runs.
 * file_list_key and file_list_mouse are handed to edit_line and share one static selector: typed
 * text lists a directory and sets the highlight, and a moved highlight puts its path into the
 * field. The directory is read again when the pattern made from the typed text changes.
 * select_file prepares the boxes and an empty field, then frees the list and redraws the screen
 * once the edit has ended.
 */
#include "ui/file_selector.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "display/text_window.h"
#include "files/file_manager.h"
#include "files/file_names.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/keys.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/frame.h"
#include "ui/line_editor.h"
#include "util/path_text.h"
#include "util/text.h"
#include "util/utf8.h"

namespace {

constexpr int RIGHT_BUTTON = 2;
constexpr int FIELD_COLUMN = 12, FIELD_ROW = 4, FIELD_WIDTH = 54;

// This list is worked by the field's procedures and not by run_dialog, so current may be -1, which
// means no highlight.
Dialog fresh_list() {
    Dialog d;
    d.x = 7;
    d.y = 6;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 1;
    d.flags = DLG_SCROLL | DLG_OUTSIDE_CANCELS | DLG_UTF8;
    d.current = -1;
    return d;
}

struct Selector {
    Dialog list = fresh_list();
    std::vector<std::string> paths;  // directories (ending in "/") first, each group in order ignoring case
    // The item texts point into the strings of paths, so after a change to paths build_items has
    // to run before the list is drawn.
    std::vector<MenuItem> items;
    std::string listed_pattern;
    std::string remembered_directory;
    int error = 0;
};

Selector selector;

// On screens narrower than 70 columns the field shrinks to stay inside its box.
int field_width() { return std::min(FIELD_WIDTH, selector.list.width - 6); }

// At 80 by 25 this gives 11 rows, a box 64 wide and 15 high, and items of 56 cells. Small screens
// still get one row and a width of 32.
void set_geometry() {
    Dialog& d = selector.list;
    d.rows = std::max(1, screen.height - 14);
    d.height = std::max(d.rows + 4, screen.height - 10);
    d.width = screen.width >= 48 ? screen.width - 16 : 32;
    d.item_width = d.width - 8;
}

bool is_directory_path(const std::string& path) { return !path.empty() && path.back() == '/'; }

bool listed_before(const std::string& a, const std::string& b) {
    bool a_dir = is_directory_path(a), b_dir = is_directory_path(b);
    if (a_dir != b_dir) return a_dir;
    int order = compare_nocase(a.c_str(), b.c_str());
    // Names that differ in case alone fall back to byte order, so README comes before readme
    // whatever order the directory is read in.
    return order != 0 ? order < 0 : a < b;
}

void free_list() {
    Dialog& d = selector.list;
    selector.paths.clear();
    selector.items.clear();
    d.items = nullptr;
    d.count = 0;
    d.first = 0;
    d.current = -1;
}

void build_items() {
    Dialog& d = selector.list;
    selector.items.clear();
    for (const std::string& path : selector.paths) {
        MenuItem item;
        item.text = path.c_str();
        item.value = -1;
        selector.items.push_back(item);
    }
    d.items = selector.items.empty() ? nullptr : selector.items.data();
    d.count = static_cast<int>(selector.items.size());
}

// The plain files and the directories (".." included) of the pattern's directory.
int collect(const std::string& pattern) {
    std::string directory(pattern.c_str(), file_name_part(pattern.c_str()));
    std::vector<DirectoryEntry> entries;
    // ENOENT stands in when errno is 0, because a result of 0 would mean success.
    if (!list_directory(directory.c_str(), entries)) return errno ? errno : ENOENT;
    for (const DirectoryEntry& entry : entries) {
        bool parent = entry.name == "..";
        // Names starting with a dot are left out, except ".." as the way to the parent directory,
        // which is accepted only when it is listed as a directory.
        if (entry.name[0] == '.' && !parent) continue;
        std::string path = directory + entry.name;
        if (entry.kind == DirectoryEntry::directory) path += '/';
        else if (entry.kind != DirectoryEntry::plain || parent) continue;
        if (!normalise_path(path)) continue;
        selector.paths.push_back(std::move(path));
    }
    std::sort(selector.paths.begin(), selector.paths.end(), listed_before);
    return 0;
}

void scroll_to_highlight() {
    Dialog& d = selector.list;
    if (d.current < 0) return;
    // With 11 rows and first 0, a highlight on item 11 sets first to 1 and so appears on the last
    // row.
    if (d.current < d.first) d.first = d.current;
    if (d.current >= d.first + d.rows) d.first = d.current - d.rows + 1;
}

void draw_list() {
    Dialog& d = selector.list;
    draw_items(&d);
    // An error leaves the list empty, so its message can take the first row.
    if (!selector.error) return;
    term_goto(d.x + d.item_x + 1, d.y + d.item_y);
    term_set_attr(static_cast<Attr>(UICol));
    term_puts("Error: ");
    term_puts(error_text_for(selector.error));
    term_set_attr(static_cast<Attr>(NormCol));
}

// current is used as an index unchecked, so callers make sure that an item is highlighted. The
// buffer must hold MAX_PATH_LEN + 1 bytes; a longer path is cut.
int copy_highlight(char* buffer) {
    const std::string& path = selector.paths[selector.list.current];
    int length = static_cast<int>(std::min(path.size(), static_cast<size_t>(MAX_PATH_LEN)));
    std::memcpy(buffer, path.data(), length);
    buffer[length] = 0;
    return length;
}

// The field as the mouse leaves it: a long path shown by its tail, the caret after the text.
void draw_field_text(int column, int row, const char* text, int* drawn) {
    term_goto(column, row);
    term_set_attr(static_cast<Attr>(UICol));
    int width = field_width();
    int shown = put_utf8_fitted(text, width);
    // The blanks wipe what a longer path left in the field.
    put_blanks(width - shown);
    term_place_cursor(column + shown, row);
    *drawn = shown;
}

void wait_release() {
    while (mouse_buttons) {
        term_delay(10);
        term_poll_mouse();
    }
}

}  // namespace

void reset_file_selector() {
    selector.list = fresh_list();
    free_list();
    selector.listed_pattern.clear();
    selector.remembered_directory.clear();
    selector.error = 0;
    set_geometry();
}

int file_list_count() { return selector.list.count; }
const char* file_list_entry(int index) {
    return index >= 0 && index < selector.list.count ? selector.paths[index].c_str() : nullptr;
}
int file_list_highlight() { return selector.list.current; }

void refresh_file_list(const char* typed) {
    Dialog& d = selector.list;
    const char* name = file_name_part(typed);
    // The typed name is replaced by *.* and serves to find the highlight instead: /usr/lo lists
    // the directory /usr/ and then looks for lo among its entries.
    std::string pattern(typed, name - typed);
    pattern += "*.*";
    bool normalised = normalise_path(pattern);
    bool changed = false;
    // An unchanged pattern keeps the paths already read, so typing more of a name reads no
    // directory. A pattern that cannot be normalised is tried afresh on each call.
    if (!normalised || pattern != selector.listed_pattern) {
        free_list();
        selector.error = normalised ? collect(pattern) : (errno > 0 ? errno : ENAMETOOLONG);
        if (selector.error) selector.paths.clear();
        build_items();
        selector.listed_pattern = normalised ? pattern : std::string();
        changed = true;
    }
    // With no name typed after the directory, the highlight is cleared.
    int highlight = -1;
    // Names are UTF-8: the case of non-ASCII letters is ignored too.
    if (name[0])
        for (int i = 0; i < d.count; ++i) {
            if (utf8_starts_with_nocase(file_name_part(selector.paths[i].c_str()), name)) {
                highlight = i;
                break;
            }
        }
    // The common case while typing: same list and same highlight, so nothing is drawn.
    if (!changed && highlight == d.current) return;
    d.current = highlight;
    scroll_to_highlight();
    draw_list();
}

int file_list_key(KeyCode key, char* buffer, int* length, int* position) {
    Dialog& d = selector.list;
    // -1 is not a key but a request to bring the list in line with the field's text.
    if (key == -1) {
        refresh_file_list(buffer);
        return 0;
    }
    int character = key_byte(key);
    if (character == 13 || character == 10) {
        // Enter after a final slash lists that directory and is consumed, so the edit goes on.
        // Otherwise 0 leaves Enter to edit_line. The length is tested first because an empty field
        // has no last character.
        if (*length == 0 || buffer[*length - 1] != '/') return 0;
        refresh_file_list(buffer);
        return 1;
    }
    bool has_highlight = d.current >= 0 && d.current < d.count;
    if (key == KEY_UP || key == KEY_DOWN || key == KEY_PGUP || key == KEY_PGDN) {
        if (d.count == 0) return 0;
        if (!has_highlight) {
            // Without a highlight, the first press picks the top visible item, whichever direction
            // the key has.
            d.current = d.first;
        } else {
            // With 11 rows a page key moves 10 items; the ends stop the move instead of wrapping
            // it.
            int step = key == KEY_UP || key == KEY_DOWN ? 1 : std::max(1, d.rows - 1);
            d.current += key == KEY_UP || key == KEY_PGUP ? -step : step;
            d.current = std::clamp(d.current, 0, d.count - 1);
        }
        scroll_to_highlight();
    } else if (key != KEY_TAB || !has_highlight) {
        // Tab gets past this test when an item is highlighted, and so completes a partly typed
        // name to the full path.
        return 0;
    }
    *length = *position = copy_highlight(buffer);
    draw_list();
    return 1;
}

int file_list_mouse(int column, int row, char* buffer, int* drawn) {
    Dialog& d = selector.list;
    // The pointer is read from mouse_column and mouse_row; the column and row passed in tell where
    // the field is drawn.
    if (!inside_box(&d, mouse_column, mouse_row) || (mouse_buttons & RIGHT_BUTTON)) return KEY_ESC;
    // There is no path to copy, so the press is just waited out.
    if (d.count == 0) {
        wait_release();
        return 0;
    }
    bool first_pass = true;
    while (mouse_buttons) {
        bool draw = false, hit = false, scrolled = false;
        int grid_top = d.y + d.item_y;
        if (over_grid(&d, mouse_column, mouse_row)) {
            int index = item_at(&d, mouse_column, mouse_row);
            hit = index < d.count;
            // Below the last item the highlight goes to that item, but hit stays false and the
            // press cannot return Enter.
            d.current = hit ? index : d.count - 1;
            draw = true;
        } else if (inside_box(&d, mouse_column, mouse_row) && mouse_row < grid_top) {
            if (d.first > 0) --d.first;
            d.current = d.first;
            draw = scrolled = true;
        } else if (inside_box(&d, mouse_column, mouse_row) && mouse_row >= grid_top + d.rows) {
            if (d.first < d.count - d.rows) ++d.first;
            // The second bound matters when the list is shorter than the grid: 4 items in 11 rows
            // give 3, not 10.
            d.current = std::min(d.first + d.rows - 1, d.count - 1);
            draw = scrolled = true;
        }
        // The field follows the highlight during the drag, so on release the buffer holds the path
        // last highlighted.
        if (draw) {
            draw_list();
            copy_highlight(buffer);
            draw_field_text(column, row, buffer, drawn);
        }
        if (first_pass) {
            first_pass = false;
            // Tested for the press alone, not for the drag. A hit has been drawn above, so the
            // buffer already holds the path that Enter accepts.
            if (hit && !term_wait_click(false) && term_wait_click(true)) return KEY_ENTER;
        }
        term_delay(scrolled ? 30 : 10);
        term_poll_mouse();
    }
    term_flush_keys();
    return 0;
}

int select_file(const char* title, char* buffer) {
    set_geometry();
    Dialog& d = selector.list;
    draw_frame(title, 7, 2, d.width, 5, true);
    draw_dialog(&d);
    term_set_attr(static_cast<Attr>(UICol));
    // The field's box covers rows 2 to 6 and the list's box begins at row 6, so they share a
    // border. These characters replace its two ends, at column 7 and at 7 + width - 1.
    term_goto(7, 6);
    term_putc(BOX_LT);
    term_goto(d.width + 6, 6);
    term_putc(BOX_RT);
    term_set_attr(static_cast<Attr>(NormCol));

    if (!buffer[0]) {
        // An empty field starts in the directory of the last edit that did not end with 27, or
        // else in the current directory. The separator makes the whole text a directory, so its
        // contents are listed rather than its parent's.
        std::string start = selector.remembered_directory;
        if (start.empty()) {
            char cwd[MAX_PATH_LEN + 1];
            start = getcwd(cwd, sizeof cwd) ? cwd : "";
        }
        if (!normalise_path(start)) start.clear();
        add_separator(start);
        std::snprintf(buffer, MAX_PATH_LEN + 1, "%s", start.c_str());
    }
    refresh_file_list(buffer);
    term_goto(FIELD_COLUMN, FIELD_ROW);
    int result = edit_line(buffer, MAX_PATH_LEN, field_width(), is_file_name_char, file_list_key, true, file_list_mouse, true);
    if (result != 27) selector.remembered_directory.assign(buffer, file_name_part(buffer) - buffer);

    term_set_attr(static_cast<Attr>(NormCol));
    free_list();
    // With the pattern forgotten, the next call reads the directory again and shows files created
    // in between.
    selector.listed_pattern.clear();
    selector.error = 0;
    // The boxes were drawn without saving what lay under them, so the screen has to be drawn anew.
    reset_all_rows();
    scroll_bar_dirty = true;
    redraw_screen();
    return result;
}
