/*
 * Manages the table of open buffers and the lifetime of each buffer with its lines, undo lists and
 * mapped load blocks. The table is packed from slot 0 up to buffer_count, and make_current brings
 * a buffer to the front by moving it to slot 0. Creating and freeing a buffer do not touch the
 * table, so callers pair new_buffer with an insertion and remove_buffer with free_buffer. Line
 * counts and the last shown line are cached and worked out again on demand.
 */
#include "model/buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "model/mapped_memory.h"
#include "ui/prompts.h"

Buffer* buffers[MAX_BUFFERS];
int buffer_count = 0;

// A negative line_count means unknown. The walk starts at 1 because a buffer has at least one
// line, and it fills in last_line on the way.
int buffer_line_count(Buffer* buffer) {
    if (buffer->line_count < 0) {
        int count = 1;
        Line* last = buffer->first_line;
        for (; last->next(); last = last->next()) ++count;
        buffer->line_count = count;
        buffer->last_line = last;
    }
    return buffer->line_count;
}

Line* buffer_last_line(Buffer* buffer) {
    // Called for its effect: it makes last_line valid when the count was unknown.
    buffer_line_count(buffer);
    return buffer->last_line;
}

void note_last_shown(Buffer* buffer, Line* line, int number) {
    buffer->last_shown = line;
    buffer->last_shown_number = number;
    buffer->last_shown_version = line_links_version;
}

// Returns null once line_links_version has moved on since the line was noted, as the stored
// pointer can then no longer be relied on.
Line* known_last_shown(Buffer* buffer, int& number) {
    if (buffer->last_shown_version != line_links_version) return nullptr;
    // A negative number was left to be found later. It is counted from the end: with 100 lines and
    // 3 after this one, the number is 97.
    if (buffer->last_shown_number < 0) {
        int after = 0;
        for (Line* walk = buffer->last_shown->next(); walk; walk = walk->next()) ++after;
        buffer->last_shown_number = buffer_line_count(buffer) - after;
    }
    number = buffer->last_shown_number;
    return buffer->last_shown;
}

Buffer* new_buffer(const char* name, uint32_t flags) {
    Buffer* buffer = new (std::nothrow) Buffer;
    if (!buffer) {
        report_out_of_memory();
        return nullptr;
    }
    Line* line = new_line(0);
    if (!line) {
        // No partly built buffer gets out: without a first line the buffer is given up.
        delete buffer;
        return nullptr;
    }
    std::strncpy(buffer->name, name, MAX_PATH_LEN);
    buffer->flags = flags;
    buffer->first_line = buffer->top_line = buffer->cursor_line = line;
    return buffer;
}

// The buffer must already be out of the table, or a dangling pointer stays there.
void free_buffer(Buffer* buffer) {
    for (Line* line = buffer->first_line; line;) {
        // The link has to be read before the line that holds it is freed.
        Line* next = line->next();
        free_line(line);
        line = next;
    }
    free_undo_list(buffer->undo);
    free_undo_list(buffer->redo);
    for (const LoadBlock& block : buffer->load_blocks) unmap_memory(block.bytes, block.size);
    delete buffer;
}

// On false the table is full and the buffer still belongs to the caller.
bool append_buffer(Buffer* buffer) {
    if (buffer_count >= MAX_BUFFERS) return false;
    buffers[buffer_count++] = buffer;
    return true;
}

bool insert_buffer_first(Buffer* buffer) {
    if (buffer_count >= MAX_BUFFERS) return false;
    std::memmove(buffers + 1, buffers, buffer_count * sizeof(Buffer*));
    buffers[0] = buffer;
    ++buffer_count;
    return true;
}

// The buffers before it move down one slot and keep their order: A B C D with i = 2 becomes C A B
// D. Index 0 and indexes out of range change nothing.
void make_current(int i) {
    if (i <= 0 || i >= buffer_count) return;
    Buffer* buffer = buffers[i];
    std::memmove(buffers + 1, buffers, i * sizeof(Buffer*));
    buffers[0] = buffer;
}

// Only closes the gap; the buffer itself is not freed.
void remove_buffer(int i) {
    if (i < 0 || i >= buffer_count) return;
    std::memmove(buffers + i, buffers + i + 1, (buffer_count - i - 1) * sizeof(Buffer*));
    buffers[--buffer_count] = nullptr;
}

int buffer_index(const Buffer* buffer) {
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i] == buffer) return i;
    return -1;
}

// Finds the buffer by its flag, not its name, and creates it on first use. Appending it at the end
// leaves the current buffer in slot 0 when one is open. Null means the table was full or memory
// ran out.
Buffer* get_kill_buffer() {
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i]->flags & BUF_KILL) return buffers[i];
    if (buffer_count >= MAX_BUFFERS) {
        alert("Too many open files");
        return nullptr;
    }
    // Untitled, so UTF-8 until text of an 8-bit buffer is cut or copied into it.
    Buffer* kill = new_buffer("kill", BUF_KILL | BUF_UNIX | BUF_UTF8);
    if (!kill) return nullptr;
    append_buffer(kill);
    return kill;
}

// Brings a buffer back to a single empty line, keeping its first line so that first_line stays
// valid. The cursor, anchor and top line must leave the freed lines, and the undo lists go with
// the text.
static void empty_buffer(Buffer* buffer) {
    Line* first = buffer->first_line;
    for (Line* line = first->next(); line;) {
        Line* next = line->next();
        free_line(line);
        line = next;
    }
    resize_line(first, 0);
    first->length = 0;
    first->link_next(nullptr);
    first->set_display_prev(nullptr);
    buffer->top_line = buffer->cursor_line = first;
    buffer->cursor_index = buffer->cursor_column = 0;
    buffer->anchor_line = nullptr;
    buffer->anchor_index = 0;
    free_undo_list(buffer->undo);
    free_undo_list(buffer->redo);
    buffer->undo = buffer->redo = nullptr;
    buffer->line_number_cache = buffer->top_index_cache = buffer->visible_count = -1;
    buffer->line_number_line = buffer->top_index_line = nullptr;
    // The count is known here, so it is set directly instead of being marked unknown.
    buffer->line_count = 1;
    buffer->last_line = first;
    buffer->last_command = -1;
    buffer->syntax = nullptr;
}

void clear_kill_buffer(bool remove) {
    // Starts at 1, so the buffer in slot 0 is never emptied or removed.
    for (int i = 1; i < buffer_count;) {
        Buffer* buffer = buffers[i];
        if (!(buffer->flags & BUF_KILL)) {
            ++i;
        } else if (remove) {
            // The next buffer slides into slot i, so i must not advance here.
            remove_buffer(i);
            free_buffer(buffer);
        } else {
            empty_buffer(buffer);
            ++i;
        }
    }
}

void free_all_buffers() {
    while (buffer_count) {
        // Taking the last buffer each time means no pointers have to be shifted.
        Buffer* buffer = buffers[buffer_count - 1];
        remove_buffer(buffer_count - 1);
        free_buffer(buffer);
    }
}
