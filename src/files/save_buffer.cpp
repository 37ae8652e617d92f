/*
 * Turns a buffer's lines back into file bytes and stores them under the buffer's name. save_buffer
 * asks its questions first, then hands safe_write a job whose callback, write_all_lines, encodes
 * line after line through a StreamSink directly into the stream's buffer. A SaveJob carries the
 * buffer in and the place of bad hex text out. Failures travel as errno values, ENOEXEC standing
 * for text that is not hex, and the buffer's stamp and flags are then set to match the outcome.
 */
#include "files/save_buffer.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/view.h"
#include "files/file_access.h"
#include "files/file_names.h"
#include "files/file_stream.h"
#include "files/safe_write.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

// The sink has no flush of its own: what the last line leaves in the stream's buffer stays there
// for the stream's owner to write out.
struct StreamSink {
    FileStream* file;
    const size_t size = file->capacity;
    bool put(const unsigned char* bytes, size_t count) {
        // Fills the buffer to the brim before each push. With 10 bytes of room in all, 8 used and
        // 5 to put, 2 are copied, the buffer is pushed, and the last 3 go in below. An exact fit
        // is not pushed until more bytes come.
        while (count > size - file->pos) {
            size_t part = size - file->pos;
            std::memcpy(file->buffer + file->pos, bytes, part);
            file->pos += part;
            bytes += part;
            count -= part;
            if (!push_stream(file)) return false;
        }
        if (count) std::memcpy(file->buffer + file->pos, bytes, count);
        file->pos += count;
        return true;
    }
    unsigned char* reserve(size_t count) {
        // A count above the whole buffer size can never fit in one piece, so it gets null without
        // a push; encode then falls back on fill and put, which split the line.
        if (count > size - file->pos && (count > size || !push_stream(file))) return nullptr;
        return file->buffer + file->pos;
    }
    void commit(unsigned char* end) { file->pos = static_cast<size_t>(end - file->buffer); }
    bool fill(unsigned char c, size_t count) {
        for (; count; --count) {
            if (file->pos == size && !push_stream(file)) return false;
            file->buffer[file->pos++] = c;
        }
        return true;
    }
};

struct SaveJob {
    const Buffer* buffer;
    int tab;
    const Line* bad_line = nullptr;
    int bad_index = 0;
};

bool write_all_lines(FileStream* file, void* context) {
    SaveJob& job = *static_cast<SaveJob*>(context);
    const uint32_t flags = job.buffer->flags;
    const int strip = StripOnSave, load_tab = LoadTabSize;
    StreamSink sink{file};
    for (const Line* line = job.buffer->first_line; line; line = line->next()) {
        // Stays -1 unless encode met bad hex text. That case leaves errno untouched, so this is
        // what tells it from a failed write.
        int bad = -1;
        if (line_encoding::encode(sink, line, flags, job.tab, strip, load_tab, false, &bad)) continue;
        if (bad >= 0) {
            job.bad_line = line;
            job.bad_index = bad;
            errno = ENOEXEC;
        } else if (errno <= 0) {
            // A failure must carry a positive number, as save_buffer's callers read 0 as success
            // and -1 as declined.
            errno = EIO;
        }
        return false;
    }
    return true;
}

// Puts the cursor of the buffer on the character that is not hex text.
void show_bad_hex(Buffer* buffer, const Line* bad, int index) {
    int i = buffer_index(buffer);
    if (i < 0) return;
    if (i > 0) make_current(i);
    Line* line = const_cast<Line*>(bad);
    reveal(line);
    buffer->cursor_line = line;
    buffer->cursor_index = index;
    buffer->cursor_column = display_column(line, index);
    buffer->anchor_line = nullptr;
    update_view();
    mark_all_rows();
}

void show_writing(const Buffer* buffer) {
    std::string text = "Writing ";
    if (buffer->flags & BUF_BINARY) text += "(bin) ";
    else if (buffer->flags & BUF_HEX) text += "(hex) ";
    text += buffer->name;
    show_progress_message(text.c_str());
    term_refresh();
}

}  // namespace

int buffer_tab_size(const Buffer* buffer) {
    if (buffer->syntax && buffer->syntax->tabsize > 0) return buffer->syntax->tabsize;
    return TabSize > 0 ? TabSize : 1;
}

// Encodes as write_all_lines does, but for a single line. On success the bytes may still sit in
// the stream's buffer, so the caller has to push or flush it in the end.
bool write_line(FileStream* file, const Line* line, uint32_t flags, int tab, int* bad_index) {
    StreamSink sink{file};
    int bad = -1;
    if (line_encoding::encode(sink, line, flags, tab, StripOnSave, LoadTabSize, false, &bad)) return true;
    if (bad >= 0) {
        if (bad_index) *bad_index = bad;
        errno = ENOEXEC;
    } else if (errno <= 0) {
        errno = EIO;
    }
    return false;
}

std::string backup_name(const char* name) {
    std::string bak = name;
    // Something must stand before the suffix: "a.bak" comes back unchanged, while a file called
    // just ".bak", alone or after a slash, gives ".bak.bak".
    const size_t length = bak.size();
    // A backup is not backed up again: its own name comes back.
    if (length > 4 && bak.compare(length - 4, 4, ".bak") == 0 && name[length - 5] != '/') return bak;
    return bak + ".bak";
}

int save_buffer(Buffer* buffer) {
    if (buffer->flags & BUF_TRUNCATED) {
        if (!confirm("Save", buffer->name, " was truncated - write anyway")) {
            errno = -1;
            return -1;
        }
        // Consent holds for later saves too, even if this one fails.
        buffer->flags &= ~BUF_TRUNCATED;
    }
    // Another program changed the file since vux read or wrote it: its change
    // is not thrown away without a question.
    if (file_changed_since(buffer->name, buffer->file_stamp) && file_exists(buffer->name) &&
        !confirm("File Changed", buffer->name, " was changed on disk - overwrite")) {
        errno = -1;
        return -1;
    }
    const std::string backup = backup_name(buffer->name);
    show_writing(buffer);

    SaveJob save{buffer, buffer_tab_size(buffer)};
    SafeWrite job;
    job.name = buffer->name;
    // The kill buffer is saved only as a filter's input, a scratch file of vux's
    // own: made anew, never written through, without a backup.
    job.fresh = (buffer->flags & BUF_KILL) != 0;
    // The job only borrows the pointer, so the backup string has to live until safe_write has
    // returned.
    job.backup = backup == buffer->name || job.fresh ? nullptr : backup.c_str();
    job.keep_backup = MakeBackups != 0;
    job.write = write_all_lines;
    job.context = &save;
    int error = safe_write(job);
    if (error == 0) {
        // Stamped anew after the write, or the next save would take this one for another program's
        // change.
        buffer->file_stamp = file_stamp(buffer->name);
        // The file exists now: no longer a "new file".
        buffer->flags &= ~(BUF_MODIFIED | BUF_NEW);
        errno = 0;
        return 0;
    }
    // The file is as it was, unless putting its old contents back failed too.
    buffer->flags |= BUF_MODIFIED;
    // The old stamp described contents that are no longer in the file.
    if (job.original_changed) buffer->file_stamp = FileStamp();
    if (error == ENOEXEC && save.bad_line) show_bad_hex(buffer, save.bad_line, save.bad_index);
    alert(error_text_for(error));
    if (job.original_changed) {
        std::string where = "Old contents kept in " + job.rescued;
        alert(where.c_str());
    }
    // Set last, because the alerts and redrawing above may change errno.
    errno = error;
    return error;
}
