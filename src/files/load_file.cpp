#include "files/load_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/message_line.h"
#include "edit/folding.h"
#include "files/file_access.h"
#include "files/file_names.h"
#include "files/file_stream.h"
#include "files/load_blocks.h"
#include "files/safe_write.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/prompts.h"
#include "util/utf8.h"

// The first byte in [p, e) that ends a line or is a tab to expand; high
// becomes true when a byte of 0x80 or above may lie before it.
static const unsigned char* find_text_special(const unsigned char* p, const unsigned char* e, bool tabs, bool& high) {
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), tab = _mm_set1_epi8(tabs ? '\t' : '\n');
    __m128i seen = _mm_setzero_si128();
    while (e - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        seen = _mm_or_si128(seen, v);
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, tab));
        if (int mask = _mm_movemask_epi8(hit)) {
            high = _mm_movemask_epi8(seen) != 0;
            return p + __builtin_ctz(mask);
        }
        p += 16;
    }
    high = _mm_movemask_epi8(seen) != 0;
#else
    high = true;
#endif
    while (p < e && *p != '\n' && *p != '\r' && !(tabs && *p == '\t')) {
        if (*p >= 0x80) high = true;
        ++p;
    }
    return p;
}

// After a CR: a following LF belongs to the same line end. The end of the
// file is left for the next read, which then yields the final empty line.
// After a CR: takes a following LF with it; a CR alone is remembered in flags.
static bool skip_lf_after_cr(FileStream* file, uint32_t& flags) {
    int next = file_peek(file);
    flags &= ~BUF_UNIX;
    if (next == '\n') {
        ++file->pos;
        flags &= ~BUF_CR_ENDS;
        return true;
    }
    flags |= BUF_CR_ENDS;
    if (next < 0) {
        if (errno != FILE_END) return false;
        errno = 0;
    }
    return true;
}

// A full line that is followed directly by its line end (or the end of the
// file) was not too long: the line end is taken with it and nothing is split.
// Otherwise the line is split there and `joined` set.
static bool end_full_line(FileStream* file, uint32_t& flags, bool& joined) {
    int next = file_peek(file);
    if (next < 0) return errno == FILE_END;
    if (next == '\n') {
        ++file->pos;
        flags = (flags | BUF_UNIX) & ~BUF_CR_ENDS;
    } else if (next == '\r') {
        ++file->pos;
        return skip_lf_after_cr(file, flags);
    } else {
        flags |= BUF_SPLIT;
        joined = true;
    }
    return true;
}

// Bytes at the end of a full piece that begin a UTF-8 character not finished
// in it: 0 when the piece ends between characters or the text is no UTF-8.
static int open_character_tail(const unsigned char* text, int n, const Utf8Check& utf8) {
    if (!utf8.valid || utf8.need == 0) return 0;
    int k = 1;
    while (k < 4 && k < n && (text[n - k] & 0xC0) == 0x80) ++k;
    return k < n && (text[n - k] & 0xC0) == 0xC0 ? k : 0;
}

// The text bytes of the file pass through utf8 as they are copied, so the
// encoding is known at the end of the one pass over the file.
static Line* read_text_line(FileStream* file, uint32_t& flags, LoadBlocks& blocks, Utf8Check& utf8) {
    unsigned char* out = reserve_text(blocks, LOAD_LINE_SIZE);
    if (!out) {
        errno = ENOMEM;
        return nullptr;
    }
    const int tab = LoadTabSize > 0 ? LoadTabSize : 0;
    int n = 0;
    bool joined = false;
    for (;;) {
        if (file->pos == file->end && !file_fill(file)) {
            if (errno != FILE_END) return nullptr;
            break;
        }
        const unsigned char* p = file->buffer + file->pos;
        const unsigned char* e = file->buffer + file->end;
        size_t room = LOAD_LINE_SIZE - n;
        const unsigned char* stop = static_cast<size_t>(e - p) > room ? p + room : e;
        bool high = false;
        const unsigned char* q = find_text_special(p, stop, tab > 0, high);
        size_t run = q - p;
        std::memcpy(out + n, p, run);
        if (high || utf8.need) utf8.feed(p, run);
        n += static_cast<int>(run);
        file->pos += run;
        if (q == stop) {
            if (n < LOAD_LINE_SIZE) continue;
            // A character the limit cuts goes whole into the next piece (saving
            // joins the two again), read again from the file buffer it is still in.
            int tail = open_character_tail(out, n, utf8);
            if (tail > 0 && static_cast<size_t>(tail) <= run) {
                file->pos -= tail;
                n -= tail;
                utf8 = Utf8Check{};  // back at a character start of valid text
                flags |= BUF_SPLIT;
                joined = true;
                break;
            }
            if (!end_full_line(file, flags, joined)) return nullptr;
            break;
        }
        ++file->pos;
        if (utf8.need) utf8.feed(q, 1);  // a line end or tab inside a sequence
        if (*q == '\n') {
            flags = (flags | BUF_UNIX) & ~BUF_CR_ENDS;
            break;
        }
        if (*q == '\r') {
            if (!skip_lf_after_cr(file, flags)) return nullptr;
            break;
        }
        int blanks = tab - n % tab;
        if (blanks > LOAD_LINE_SIZE - n) blanks = LOAD_LINE_SIZE - n;  // the rest of the tab is dropped
        std::memset(out + n, ' ', blanks);
        n += blanks;
        if (n == LOAD_LINE_SIZE) {
            if (!end_full_line(file, flags, joined)) return nullptr;
            break;
        }
    }
    Line* line = new_load_line(blocks, out, n);
    if (!line) errno = ENOMEM;
    else line->no_line_end = joined;
    return line;
}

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

// Up to count bytes into out; fewer only at the end of the file (errno FILE_END).
static int read_bytes(FileStream* file, unsigned char* out, int count, bool& failed) {
    int n = 0;
    while (n < count) {
        if (file->pos == file->end && !file_fill(file)) {
            failed = errno != FILE_END;
            break;
        }
        size_t take = file->end - file->pos;
        if (take > static_cast<size_t>(count - n)) take = count - n;
        std::memcpy(out + n, file->buffer + file->pos, take);
        n += static_cast<int>(take);
        file->pos += take;
    }
    return n;
}

static Line* read_binary_line(FileStream* file, LoadBlocks& blocks) {
    unsigned char* out = reserve_text(blocks, BINARY_LINE_SIZE);
    if (!out) {
        errno = ENOMEM;
        return nullptr;
    }
    bool failed = false;
    int n = read_bytes(file, out, BINARY_LINE_SIZE, failed);
    if (failed) return nullptr;
    Line* line = new_load_line(blocks, out, n);
    if (!line) errno = ENOMEM;
    return line;
}

static Line* read_hex_line(FileStream* file, LoadBlocks& blocks) {
    unsigned char* out = reserve_text(blocks, HEX_LINE_BYTES * 3);
    if (!out) {
        errno = ENOMEM;
        return nullptr;
    }
    unsigned char bytes[HEX_LINE_BYTES];
    bool failed = false;
    int n = read_bytes(file, bytes, HEX_LINE_BYTES, failed);
    if (failed) return nullptr;
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        out[3 * i] = digits[bytes[i] >> 4];
        out[3 * i + 1] = digits[bytes[i] & 15];
        out[3 * i + 2] = ' ';
    }
    Line* line = new_load_line(blocks, out, 3 * n);
    if (!line) errno = ENOMEM;
    return line;
}

Line* read_line(FileStream* file, uint32_t open_flags, uint32_t& buffer_flags, LoadBlocks& blocks, Utf8Check& utf8) {
    if (open_flags & OPEN_BINARY) return read_binary_line(file, blocks);
    if (open_flags & OPEN_HEX) return read_hex_line(file, blocks);
    return read_text_line(file, buffer_flags, blocks, utf8);
}

static Line* messages_line(LoadBlocks& blocks) {
    static const char text[] = "<messages>";
    const int length = sizeof text - 1;
    unsigned char* out = reserve_text(blocks, length);
    if (!out) return nullptr;
    std::memcpy(out, text, length);
    return new_load_line(blocks, out, length);
}

// From this size on a load takes long enough for "Reading" to be worth a frame.
static constexpr long READING_SHOWN_FROM = 4L << 20;

// The message is sent to the screen at once only for a file big enough to take
// a while: start-up on a small file paints one frame, not two.
static void show_reading(const char* name, uint32_t flags, long size) {
    std::string text = "Reading ";
    if (flags & OPEN_BINARY) text += "(bin) ";
    else if (flags & OPEN_HEX) text += "(hex) ";
    text += name;
    show_utf8_message(text.c_str(), 0);
    if (size < 0 || size >= READING_SHOWN_FROM) term_refresh();
}

static size_t text_size_hint(long size, uint32_t flags) {
    if (size < 0) size = 1 << 20;
    size_t bytes = static_cast<size_t>(size);
    if (flags & OPEN_BINARY) return bytes + 2 * BINARY_LINE_SIZE;
    if (flags & OPEN_HEX) return bytes * 3 + 6 * HEX_LINE_BYTES;
    return bytes + LOAD_LINE_SIZE + 16;
}

// Reads every line of the open file into the buffer. 0, or the error that ended
// the reading (ENOMEM with the lines read so far kept).
static int read_all_lines(Buffer* buffer, FileStream* file, uint32_t open_flags, uint32_t& flags) {
    LoadBlocks blocks;
    start_load_blocks(blocks, buffer, text_size_hint(file->size, open_flags));
    errno = 0;
    Utf8Check utf8;
    Line* first =
        (open_flags & OPEN_ERRORS) ? messages_line(blocks) : read_line(file, open_flags, flags, blocks, utf8);
    if (!first) return errno > 0 ? errno : ENOMEM;
    buffer->first_line = buffer->top_line = buffer->cursor_line = first;
    Line* last = first;
    int count = 1;
    while (errno == 0) {
        Line* line = read_line(file, open_flags, flags, blocks, utf8);
        if (!line) break;
        line->set_display_prev(last);
        last->link_next(line);
        last = line;
        ++count;
    }
    buffer->line_count = count;
    buffer->last_line = last;
    if (!(open_flags & (OPEN_BINARY | OPEN_HEX)) && utf8.complete()) flags |= BUF_UTF8;
    // The last read yields an empty line exactly when the file ended with a line end
    // (or was empty).
    if (!(open_flags & (OPEN_BINARY | OPEN_HEX)) && last->length == 0) flags |= BUF_FINAL_LINE_END;
    return errno == FILE_END ? 0 : errno;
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
    // Only the current buffer may have its fold pass pending.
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
        show_reading(name.c_str(), open_flags, file->size);
        // Every CR clears this and every LF sets it (the last line end read
        // decides); a text file without any line end is a Unix file.
        if (text_mode) flags |= BUF_UNIX;
        int error = read_all_lines(buffer, file, open_flags, flags);
        if (from_standard_input) {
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

    // The first screen waits only for the folds it shows; the rest of the pass
    // runs while vux waits for input.
    if (text_mode && ((open_flags & OPEN_FOLD) || match_extension(name.c_str(), AutoFoldFiles, buffer)))
        start_fold_pass(screen.height);
    tell_of_safety_copy(name);
    return truncated ? ENOMEM : 0;
}
