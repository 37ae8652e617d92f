// The messages a tool leaves in "_errors_" become the browser file "errors".
#include <sys/stat.h>

#include <cstdio>

#include "display/text_window.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "files/file_manager.h"
#include "search/browse.h"
#include "tools/tool_run.h"

namespace {

void drop_browser_files() {
    for (int i = buffer_count - 1; i >= 0; --i) {
        Buffer* buffer = buffers[i];
        if (!(buffer->flags & BUF_ERRORS)) continue;
        remove_buffer(i);
        free_buffer(buffer);
    }
}

// The messages name lines by their numbers now, so the tags that let browsing
// find a line after edits start afresh.
void renumber_lines() {
    for (int i = 0; i < buffer_count; ++i) {
        uint16_t tag = 1;
        for (Line* line = buffers[i]->first_line; line; line = line->next()) line->set_tag(tag++);
    }
}

void append_exit_code(Buffer* errors, int exit_code) {
    Line* cursor = errors->cursor_line;
    int index = errors->cursor_index;
    Line* last = errors->first_line;
    while (last->next()) last = last->next();
    errors->cursor_line = last;
    errors->cursor_index = last->length;
    char text[32];
    int n = std::snprintf(text, sizeof text, "Exit code %d", exit_code);
    // The empty line after the messages' final line end takes the code, so
    // that no blank line ends the list before it.
    if (last->length == 0 || split_line(errors, nullptr)) insert_text(errors, text, n, nullptr);
    errors->cursor_line = cursor;
    errors->cursor_index = index;
    errors->flags &= ~BUF_MODIFIED;
}

}  // namespace

bool file_has_bytes(const char* name) {
    struct stat status;
    return stat(name, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0;
}

void show_tool_messages(int exit_code) {
    drop_browser_files();
    renumber_lines();
    if (open_file(TOOL_MESSAGES_FILE, OPEN_ERRORS) != 0) return;
    Buffer* errors = current_buffer();
    if (!errors || !(errors->flags & BUF_ERRORS)) return;
    append_exit_code(errors, exit_code);
    mark_all_rows();
    redraw_screen();
    browse_step(0, false);
}
