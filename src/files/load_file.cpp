#include "files/load_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/message_line.h"
#include "edit/folding.h"
#include "files/file_access.h"
#include "files/file_names.h"
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "files/load_pass.h"
#include "files/safe_write.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/prompts.h"

// A save that wrote the file in place and did not finish left the old contents
// beside it, or in the state directory when its directory could not take them;
// the user decides what becomes of them.
static void tell_of_safety_copy(const std::string& name) {
    struct stat st;
    std::string copy = name + SAFETY_COPY_SUFFIX;
    if (lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (stat(name.c_str(), &st) != 0) return;
        copy = unfinished_copy_path(st.st_dev, st.st_ino);
        if (lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    }
    std::string text = "An unfinished save left the old contents in " + copy;
    alert(text.c_str());
}

// The message is sent to the screen at once only for a file big enough to take
// a while: start-up on a small file paints one frame, not two.
static void show_reading(const char* name, uint32_t flags, bool paint) {
    std::string text = "Reading ";
    if (flags & OPEN_BINARY) text += "(bin) ";
    else if (flags & OPEN_HEX) text += "(hex) ";
    text += name;
    show_utf8_message(text.c_str(), 0);
    if (paint) term_refresh();
}

int open_buffer_of(const std::string& name) {
    for (int i = 0; i < buffer_count; ++i)
        if (name == buffers[i]->name) return i;
    // Only loaded files have full paths: "kill", "errors" and "browse" are no file names.
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i]->name[0] == '/' && same_file(name.c_str(), buffers[i]->name)) return i;
    return -1;
}

int load_file(const char* path, uint32_t open_flags) {
    // Only the current buffer may have its load or fold pass pending.
    if (finish_load_pass() == ENOMEM) return ENOMEM;
    finish_fold_pass();
    if (buffer_count >= MAX_BUFFERS) {
        alert("Too many open files");
        return -1;
    }
    std::string name = path;
    if (!normalise_path(name)) return errno > 0 ? errno : ENAMETOOLONG;
    const bool from_standard_input = open_flags & OPEN_STANDARD_INPUT;
    if (int open = from_standard_input ? -1 : open_buffer_of(name); open >= 0) {
        make_current(open);
        return 0;
    }
    Buffer* buffer = new (std::nothrow) Buffer;
    if (!buffer) return ENOMEM;
    std::strcpy(buffer->name, (open_flags & OPEN_ERRORS) ? "errors" : name.c_str());

    if (!(open_flags & (OPEN_BINARY | OPEN_HEX)) && !(open_flags & OPEN_TEXT)) {
        if (match_extension(name.c_str(), BinaryFiles, nullptr)) open_flags |= OPEN_BINARY;
        else if (match_extension(name.c_str(), HexFiles, nullptr)) open_flags |= OPEN_HEX;
    }
    uint32_t flags = 0;
    if (open_flags & OPEN_BINARY) flags |= BUF_BINARY | BUF_OVERWRITE;
    else if (open_flags & OPEN_HEX) flags |= BUF_HEX;
    const bool text_mode = !(flags & (BUF_BINARY | BUF_HEX));
    if (open_flags & OPEN_ERRORS) flags |= BUF_ERRORS;
    if (open_flags & OPEN_READONLY_BITS) flags |= BUF_READONLY | BUF_LOCKED;
    buffer->wrap_column = 0;
    if (!file_writable(name.c_str())) flags |= BUF_READONLY;
    buffer->file_stamp = file_stamp(name.c_str());

    bool truncated = false;
    LineReader reader;
    FileStream* file = from_standard_input ? new_stream(0, false, FILE_BUFFER_SIZE) : file_open_read(name.c_str());
    if (!file) {
        int error = errno;
        Line* empty = error == ENOENT && (open_flags & OPEN_CREATE) ? new_line(0) : nullptr;
        if (!empty) {
            free_buffer(buffer);
            return error == ENOENT && (open_flags & OPEN_CREATE) ? ENOMEM : error;
        }
        flags = (flags & ~BUF_READONLY) | BUF_NEW | BUF_UNIX | BUF_FINAL_LINE_END;
        if (text_mode) flags |= BUF_UTF8;
        buffer->first_line = buffer->top_line = buffer->cursor_line = empty;
    } else {
        // A regular file is read as far as its first screen here, the rest later.
        const bool in_steps = (open_flags & OPEN_IN_STEPS) && !from_standard_input && !(open_flags & OPEN_ERRORS);
        // A file read in steps paints "Reading" only if its first screen takes long.
        show_reading(name.c_str(), open_flags, !in_steps && (file->size < 0 || file->size >= READING_SHOWN_FROM));
        // Every CR clears this and every LF sets it (the last line end read
        // decides); a text file without any line end is a Unix file.
        if (text_mode) flags |= BUF_UNIX;
        if (start_reading(reader, buffer, file, open_flags, flags))
            read_more_lines(reader, in_steps ? first_read_lines : -1, in_steps ? first_read_bytes : -1);
        flags = reading_flags(reader);
        int error = reader.error;
        if (!reader.ended) {
            // The rest is read by the load pass.
        } else if (from_standard_input) {
            free_stream(file);
            // The text is in no file yet: Quit asks before it is lost.
            flags = (flags & ~BUF_READONLY) | BUF_NEW | BUF_MODIFIED;
        } else {
            file_close(file);
        }
        if (error == ENOMEM && confirm("Error", "Out of memory: truncate", nullptr)) {
            if (!buffer->first_line) {
                Line* empty = new_line(0);
                buffer->first_line = buffer->top_line = buffer->cursor_line = empty;
            }
            if (buffer->first_line) {
                flags |= BUF_TRUNCATED;
                truncated = true;
                error = 0;
            }
        }
        if (error) {
            free_buffer(buffer);
            return error;
        }
    }
    buffer->flags = flags;

    if (match_extension(name.c_str(), AutoIndentFiles, buffer) || (open_flags & OPEN_AUTOINDENT))
        buffer->flags |= BUF_AUTOINDENT;
    if (match_extension(name.c_str(), WrapFiles, buffer) || (open_flags & OPEN_WRAP)) buffer->wrap_column = WrapColumn;
    buffer->syntax = choose_syntax(name.c_str(), buffer);
    insert_buffer_first(buffer);
    buffer->undo = buffer->redo = nullptr;

    // The first screen waits only for the lines and folds it shows; the rest of
    // the file is read, and then folded, while vux waits for input.
    const bool folded =
        text_mode && ((open_flags & OPEN_FOLD) || match_extension(name.c_str(), AutoFoldFiles, buffer));
    int result = truncated ? ENOMEM : 0;
    if (file && !reader.ended)
        result = read_first_screen(reader, folded);
    else if (folded)
        start_fold_pass(screen.height);
    else
        buffer->visible_count = buffer->line_count;  // every line is visible
    if (result >= 0) tell_of_safety_copy(name);
    return result;
}
