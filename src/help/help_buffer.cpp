/*
 * Opens the help text as an ordinary buffer. help_command first looks for an open buffer of that
 * name and only otherwise builds one, puts it at the front of the list and folds it. Building
 * splits the text at its newlines into a linked chain of lines. It either returns a complete
 * buffer or frees what it had made and returns null, so the caller has a single place to report
 * that memory ran out.
 */
#include "help/help_buffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "display/text_window.h"
#include "edit/folding.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

// Both the name given to the new buffer and the one help_command searches for, so a second call
// finds the first buffer again.
constexpr const char HELP_NAME[] = "help";

// Built from the pool rather than with new_line, so that running out of memory is
// reported once, after what was built has been freed.
Line* make_line(const char* text, int length) {
    Line* line = allocate_line_record();
    if (!line) return nullptr;
    if (!allocate_text(line, length)) {
        // Without its text the record is of no use and nothing else refers to it yet, so it goes
        // back here.
        release_line_record(line);
        return nullptr;
    }
    if (length) std::memcpy(line->text, text, length);
    return line;
}

void free_lines(Line* first) {
    while (first) {
        // The link has to be read before the line that holds it is freed.
        Line* next = first->next();
        free_line(first);
        first = next;
    }
}

// The buffer is not yet in the buffer list while it is being built, so a failure can simply delete
// it.
Buffer* build_help_buffer() {
    Buffer* buffer = new (std::nothrow) Buffer;
    if (!buffer) return nullptr;
    std::strcpy(buffer->name, HELP_NAME);
    // The help is UTF-8 text, shown and copied as its characters.
    buffer->flags = BUF_READONLY | BUF_LOCKED | BUF_UTF8;
    buffer->file_stamp = FileStamp();
    Line* first = nullptr;
    Line* last = nullptr;
    for (const char* text = help_text(); *text;) {
        const char* end = std::strchr(text, '\n');
        // A last line without a newline runs to the end of the text.
        if (!end) end = text + std::strlen(text);
        int length = static_cast<int>(end - text);
        // Only the stored copy is cut to MAX_LINE; the scan still goes on after the newline, so
        // the rest of an overlong line is dropped, not made into another line.
        if (length > MAX_LINE) length = MAX_LINE;
        Line* line = make_line(text, length);
        if (!line) {
            free_lines(first);
            delete buffer;
            return nullptr;
        }
        // Links both ways: the new line points back to the last one, and that one forward to it.
        // For the first line the link back is null.
        line->set_display_prev(last);
        if (last) last->link_next(line);
        else first = line;
        last = line;
        // Steps over a newline but not over the terminating zero, on which the loop must stop.
        text = *end ? end + 1 : end;
    }
    // An empty text still gets one empty line, so the first, top and cursor lines set below are
    // never null.
    if (!first) first = make_line("", 0);
    if (!first) {
        delete buffer;
        return nullptr;
    }
    buffer->first_line = buffer->top_line = buffer->cursor_line = first;
    return buffer;
}

}  // namespace

// The search comes before the limit on open files, so help that is already open can be reached
// even when no further buffer fits.
void help_command() {
    for (int i = 0; i < buffer_count; ++i) {
        if (compare_nocase(buffers[i]->name, HELP_NAME) == 0) {
            make_current(i);
            errno = 0;
            display_buffer_changed();
            return;
        }
    }
    if (buffer_count >= MAX_BUFFERS) {
        alert("Too many open files");
        return;
    }
    Buffer* buffer = build_help_buffer();
    if (!buffer) {
        alert(error_text_for(ENOMEM));
        return;
    }
    insert_buffer_first(buffer);
    // fold_all takes no buffer as argument, so it is called only after the new one has been
    // inserted.
    fold_all();
    errno = 0;
    display_buffer_changed();
}

void cmd_help(KeyCode) { help_command(); }
