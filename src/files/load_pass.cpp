#include "files/load_pass.h"

#include <cerrno>
#include <optional>

#include "display/text_window.h"
#include "edit/folding.h"
#include "files/file_manager.h"
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/prompts.h"
#include "util/text.h"

long first_read_lines = 1L << 16;
long first_read_bytes = 256L << 10;

namespace {

// What one step of the idle time reads between two looks at the input queue.
constexpr long STEP_LINES = 1L << 16;
constexpr long STEP_BYTES = 4L << 20;

std::optional<LineReader> pending;
bool pending_folded = false;

// Without folds every line is visible: the count is known from the reading.
void count_visible_lines(Buffer* buffer, bool folded) { buffer->visible_count = folded ? -1 : buffer->line_count; }

bool file_buffers_left() {
    for (int i = 0; i < buffer_count; ++i)
        if (!(buffers[i]->flags & (BUF_KILL | BUF_ERRORS))) return true;
    return false;
}

// The reading has ended: the flags that the whole text decides, and what an
// error leaves (as when a load that fails at once: the part read when the
// user keeps it, else no buffer).
int end_load_pass() {
    LineReader reader = *pending;
    pending.reset();
    file_close(reader.file);
    Buffer* buffer = reader.buffer;
    const uint32_t decided = text_decided_flags();
    buffer->flags = (buffer->flags & ~decided) | (reading_flags(reader) & decided);
    count_visible_lines(buffer, pending_folded);
    mark_all_rows();
    int error = reader.error;
    if (error == 0) return 0;
    if (error == ENOMEM && confirm("Error", "Out of memory: truncate", nullptr)) {
        buffer->flags |= BUF_TRUNCATED;
        return ENOMEM;
    }
    remove_buffer(buffer_index(buffer));
    free_buffer(buffer);
    alert(error_text_for(error));
    if (!file_buffers_left()) open_file("untitled", 0);
    display_buffer_changed();
    return -1;
}

}  // namespace

int read_first_screen(const LineReader& reader, bool folded) {
    pending = reader;
    pending_folded = folded;
    Buffer* buffer = pending->buffer;
    long lines = first_read_lines, bytes = first_read_bytes;
    for (;;) {
        bool known = folded ? start_fold_pass(screen.height) : buffer->line_count > screen.height;
        if (known || pending->ended) break;
        if (folded) undo_fold_pass();
        if (bytes >= READING_SHOWN_FROM && bytes / 2 < READING_SHOWN_FROM) term_refresh();  // "Reading", set by the load
        read_more_lines(*pending, lines, bytes);
        lines *= 2;
        bytes *= 2;
    }
    count_visible_lines(buffer, folded);
    return pending->ended ? end_load_pass() : 0;
}

bool load_pass_pending() { return pending.has_value(); }

bool continue_load_pass() {
    if (!pending) return false;
    read_more_lines(*pending, STEP_LINES, STEP_BYTES);
    count_visible_lines(pending->buffer, pending_folded);
    if (pending->ended) end_load_pass();
    return true;
}

int finish_load_pass() {
    if (!pending) return 0;
    read_more_lines(*pending, -1, -1);
    return end_load_pass();
}

void abandon_load_pass() {
    if (!pending) return;
    file_close(pending->file);
    pending.reset();
}
