// Closing a file and quitting the editor.
#include <cerrno>
#include <cstddef>
#include <iterator>

#include "display/text_window.h"
#include "files/file_manager.h"
#include "files/load_pass.h"
#include "loop/commands.h"
#include "loop/loop_state.h"
#include "model/buffer.h"
#include "ui/confirm.h"

namespace {

bool only_special_buffers_left() {
    for (int i = 0; i < buffer_count; ++i) {
        uint32_t flags = buffers[i]->flags;
        if (!(flags & (BUF_KILL | BUF_ERRORS)) || (flags & BUF_MODIFIED)) return false;
    }
    return true;
}

// Text in the kill buffer is no file's change.
bool holds_file_changes(const Buffer* buffer) { return (buffer->flags & BUF_MODIFIED) && !(buffer->flags & BUF_KILL); }

// Buffers closed by quitting, kept reachable (no leak checker counts them) to
// the end of the process; beyond the room here they are freed after all.
Buffer* left_to_exit[2 * MAX_BUFFERS];
size_t left_count = 0;

}  // namespace

void close_buffer_at_end(int i) {
    Buffer* buffer = buffers[i];
    remove_buffer(i);
    if (exit_follows_editor && left_count < std::size(left_to_exit))
        left_to_exit[left_count++] = buffer;
    else
        free_buffer(buffer);
}

bool quit_editor() {
    for (int i = 0; i < buffer_count; ++i) {
        if (!(buffers[i]->flags & BUF_MODIFIED)) continue;
        if (!confirm("Quit", "Abandon Changes", nullptr)) return false;
        break;
    }
    for (int i = 0; i < buffer_count; ++i)
        if (holds_file_changes(buffers[i])) changes_abandoned = true;
    abandon_load_pass();
    while (buffer_count) close_buffer_at_end(buffer_count - 1);
    exit_status = changes_abandoned ? 1 : 0;
    return true;
}

void cmd_quit(KeyCode) { quit_editor(); }

void cmd_close(KeyCode) {
    Buffer* buffer = current_buffer();
    if (!buffer) return;
    if ((buffer->flags & BUF_MODIFIED) && !confirm("Close", "Abandon changes to ", buffer->name)) return;
    if (holds_file_changes(buffer)) changes_abandoned = true;
    remove_buffer(0);
    free_buffer(buffer);
    if (only_special_buffers_left()) {
        quit_editor();
        return;
    }
    errno = 0;
    display_buffer_changed();
}
