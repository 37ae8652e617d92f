// The Write and Save and quit commands.
#include <cerrno>
#include <cstring>

#include "config/syntax_def.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "files/file_access.h"
#include "files/file_manager.h"
#include "files/file_names.h"
#include "files/save_buffer.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/file_selector.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

// A buffer's file identity: what Write gives a new name and takes back when
// writing under that name fails.
struct FileIdentity {
    char name[MAX_PATH_LEN + 1];
    SyntaxDef* syntax;
    FileStamp file_stamp;
    uint32_t flags;
};

// The lines' comment states belong to the syntax: they are found again only
// under another one (a walk over every line of a large file otherwise).
void take_name(Buffer* buffer, const char* name, SyntaxDef* syntax) {
    std::strcpy(buffer->name, name);
    SyntaxDef* before = buffer->syntax;
    buffer->syntax = syntax ? syntax : choose_syntax(buffer->name, buffer);
    if (buffer->syntax == before) return;
    note_line_change();  // the idle pass finds the states again
    for (Line* line = buffer->first_line; line; line = line->next()) {
        line->end_state = -1;
        line->comment_mark = -1;
    }
}

}  // namespace

void cmd_write(KeyCode) {
    Buffer* buffer = current_buffer();
    if (!buffer) return;
    // Opened read-only on request: its file is not written, as it is not edited.
    if (buffer->flags & BUF_LOCKED) {
        show_message_text("File is read-only", 1);
        return;
    }
    char name[MAX_PATH_LEN + 1];
    std::strcpy(name, buffer->name);
    int answer = select_file("Write", name);
    mark_all_rows();
    // An empty answer names no file: it cancels.
    if (answer == 27 || !name[0]) return;
    if (!normalise_path(name)) {
        alert(error_text());
        return;
    }
    if (std::strcmp(name, buffer->name) == 0) {
        buffer->flags |= BUF_MODIFIED;
        save_buffer(buffer);
        mark_all_rows();
        return;
    }
    if (file_exists(name) && !confirm("Save", name, " already exists - overwrite")) return;
    FileIdentity old;
    std::strcpy(old.name, buffer->name);
    old.syntax = buffer->syntax;
    old.file_stamp = buffer->file_stamp;
    old.flags = buffer->flags;
    take_name(buffer, name, nullptr);
    buffer->file_stamp = FileStamp();  // the overwrite was asked above
    buffer->flags |= BUF_MODIFIED;
    if (save_buffer(buffer) != 0) {
        // Nothing was written under the new name: the buffer is still its old file.
        take_name(buffer, old.name, old.syntax);
        buffer->file_stamp = old.file_stamp;
        buffer->flags = old.flags;
    }
    mark_all_rows();
}

void cmd_save_and_quit(KeyCode) {
    term_set_attr(PLAIN_ATTR);
    int saved = 0;
    while (buffer_count > 0) {
        Buffer* buffer = buffers[0];
        // The kill buffer and browser files hold no file of their own: their
        // names ("kill", "browse", "errors") would become files in the current directory.
        if ((buffer->flags & BUF_MODIFIED) && !(buffer->flags & (BUF_KILL | BUF_ERRORS))) {
            if (saved++ > 0) {
                term_goto(0, screen.height - 1);
                term_newline();
            }
            if (save_buffer(buffer) != 0) {
                display_buffer_changed();
                return;
            }
        }
        close_buffer_at_end(0);
    }
}
