#include "files/line_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "config/config.h"
#include "files/file_stream.h"
#include "model/buffer.h"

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
#ifdef __SSE2__
// Bytes a plain line is looked for in: most lines of text are shorter.
static constexpr int PLAIN_SPAN = 64;

// The common line in one go: it ends with LF within the next PLAIN_SPAN bytes
// already read and holds no CR and no tab to expand. False for any other line,
// which the general loop then reads from the same place; true with `line` set
// (null when memory ran out) when it was this kind of line.
static bool read_plain_line(FileStream* file, uint32_t& flags, LoadBlocks& blocks, Utf8Check& utf8, bool tabs,
                            Line*& line) {
    if (file->end - file->pos < PLAIN_SPAN || blocks.text_left < PLAIN_SPAN) return false;
    const unsigned char* p = file->buffer + file->pos;
    unsigned char* out = blocks.text;
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), tab = _mm_set1_epi8(tabs ? '\t' : '\r');
    int high = 0;
    for (int k = 0; k < PLAIN_SPAN; k += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), v);  // room checked; bytes past the line are scratch
        int ends = _mm_movemask_epi8(_mm_cmpeq_epi8(v, lf));
        int others = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, tab)));
        int before = ends ? (1 << __builtin_ctz(ends)) - 1 : 0xFFFF;
        if (others & before) return false;
        high |= _mm_movemask_epi8(v) & before;
        if (!ends) continue;
        int n = k + __builtin_ctz(ends);
        if (high || utf8.need) utf8.feed(p, n);
        if (utf8.need) utf8.feed(p + n, 1);  // a line end inside a sequence
        file->pos += n + 1;
        flags = (flags | BUF_UNIX) & ~BUF_CR_ENDS;
        line = new_load_line(blocks, out, n);
        if (!line) errno = ENOMEM;
        return true;
    }
    return false;
}
#endif

static Line* read_text_line(FileStream* file, uint32_t& flags, LoadBlocks& blocks, Utf8Check& utf8) {
#ifdef __SSE2__
    if (Line* line; read_plain_line(file, flags, blocks, utf8, LoadTabSize > 0, line)) return line;
#endif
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
    unsigned char copied[HEX_LINE_BYTES];
    const unsigned char* bytes = file->buffer + file->pos;
    int n = HEX_LINE_BYTES;
    if (file->end - file->pos >= static_cast<size_t>(HEX_LINE_BYTES)) {
        file->pos += HEX_LINE_BYTES;  // read in place, without copying
    } else {
        bool failed = false;
        n = read_bytes(file, copied, HEX_LINE_BYTES, failed);
        if (failed) return nullptr;
        bytes = copied;
    }
    // Each byte's two digits and blank, built once: a line is 16 lookups.
    static const auto shown = [] {
        std::array<std::array<unsigned char, 3>, 256> table{};
        const char digits[] = "0123456789ABCDEF";
        for (int b = 0; b < 256; ++b) table[b] = {static_cast<unsigned char>(digits[b >> 4]), static_cast<unsigned char>(digits[b & 15]), ' '};
        return table;
    }();
    for (int i = 0; i < n; ++i) std::memcpy(out + 3 * i, shown[bytes[i]].data(), 3);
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

static size_t text_size_hint(long size, uint32_t flags) {
    if (size < 0) size = 1 << 20;
    size_t bytes = static_cast<size_t>(size);
    if (flags & OPEN_BINARY) return bytes + 2 * BINARY_LINE_SIZE;
    if (flags & OPEN_HEX) return bytes * 3 + 6 * HEX_LINE_BYTES;
    return bytes + LOAD_LINE_SIZE + 16;
}


uint32_t text_decided_flags() { return BUF_UNIX | BUF_CR_ENDS | BUF_SPLIT | BUF_UTF8 | BUF_FINAL_LINE_END; }

static bool text_mode(const LineReader& reader) { return !(reader.open_flags & (OPEN_BINARY | OPEN_HEX)); }

// After each line read: errno tells whether the reading has ended.
static bool note_end(LineReader& reader) {
    if (errno == 0) return false;
    reader.ended = true;
    reader.error = errno == FILE_END ? 0 : errno;
    return true;
}

bool start_reading(LineReader& reader, Buffer* buffer, FileStream* file, uint32_t open_flags, uint32_t flags) {
    reader.buffer = buffer;
    reader.file = file;
    reader.open_flags = open_flags;
    reader.flags = flags;
    start_load_blocks(reader.blocks, buffer, text_size_hint(file->size, open_flags));
    errno = 0;
    Line* first = (open_flags & OPEN_ERRORS) ? messages_line(reader.blocks)
                                             : read_line(file, open_flags, reader.flags, reader.blocks, reader.utf8);
    if (!first) {
        reader.ended = true;
        reader.error = errno > 0 ? errno : ENOMEM;
        return false;
    }
    buffer->first_line = buffer->top_line = buffer->cursor_line = buffer->last_line = reader.last = first;
    buffer->line_count = 1;
    note_end(reader);
    return true;
}

bool read_more_lines(LineReader& reader, long lines, long bytes) {
    if (reader.ended) return false;
    Buffer* buffer = reader.buffer;
    Line* last = reader.last;
    int count = buffer->line_count;
    errno = 0;
    for (; lines != 0 && bytes != 0; --lines) {
        Line* line = read_line(reader.file, reader.open_flags, reader.flags, reader.blocks, reader.utf8);
        if (!line) {
            if (errno <= 0) errno = ENOMEM;
            note_end(reader);
            break;
        }
        line->set_display_prev(last);
        last->link_next(line);
        last = line;
        ++count;
        bytes = bytes < 0 ? bytes : std::max(0L, bytes - line->length);
        if (note_end(reader)) break;
    }
    reader.last = buffer->last_line = last;
    buffer->line_count = count;
    return !reader.ended;
}

uint32_t reading_flags(const LineReader& reader) {
    uint32_t flags = reader.flags;
    if (!text_mode(reader)) return flags;
    if (reader.ended ? reader.utf8.complete() : reader.utf8.valid) flags |= BUF_UTF8;
    // The last read yields an empty line exactly when the file ended with a line
    // end (or was empty).
    if (reader.ended && reader.last->length == 0) flags |= BUF_FINAL_LINE_END;
    return flags;
}
