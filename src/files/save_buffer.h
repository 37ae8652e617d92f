// Writing a buffer back to its file: the per-line output rules that undo the
// conversions of loading, backups, and the Write, Save and quit commands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "model/buffer.h"
#include "model/line.h"

struct Buffer;
struct FileStream;

// Writes the buffer to the file of its name (see safe_write.h for how).
// Returns the error state, also left in errno: 0 on success, -1 when the user
// declined (nothing written, nothing reported), otherwise an error number that
// has already been alerted.
int save_buffer(Buffer* buffer);

// Writes one line as the buffer flags say, with its line end unless it is the
// buffer's last line. tab is the effective tab size of the buffer. False with
// errno set on a write error; for hex text that is not hex digits, ENOEXEC with
// *bad_index the offending character.
bool write_line(FileStream* file, const Line* line, uint32_t flags, int tab, int* bad_index);

// The name the backup of a file goes to: ".bak" after the whole name
// ("main.c.bak", "Makefile.bak"), so no two files share one. A name ending in
// ".bak" is a backup itself and gets its own name back.
std::string backup_name(const char* name);

// The effective tab size of a buffer: its syntax's tabsize when > 0, else TabSize.
int buffer_tab_size(const Buffer* buffer);

// The line encoding shared by saving and the emergency save, which must not
// allocate: a Sink has bool put(const unsigned char*, size_t),
// bool fill(unsigned char, size_t), which puts that many copies of a byte, and
// for speed unsigned char* reserve(size_t) (room for that many bytes, or null)
// followed by commit(end of what was written there).
namespace line_encoding {

inline int hex_digit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Collects small pieces (hex bytes, indentation) into a few sink writes.
template <class Sink>
struct Chunk {
    explicit Chunk(Sink& to) : sink(to) {}
    Sink& sink;
    unsigned char bytes[256];
    size_t n = 0;
    bool add(unsigned char c) {
        bytes[n++] = c;
        if (n < sizeof bytes) return true;
        n = 0;
        return sink.put(bytes, sizeof bytes);
    }
    bool flush() {
        size_t count = n;
        n = 0;
        return sink.put(bytes, count);
    }
};

// Encodes one line; false when the sink failed, or (unless lenient, which skips
// what is not hex) at bad hex text with *bad_index set and errno untouched.
template <class Sink>
bool encode(Sink& sink, const Line* line, uint32_t flags, int tab, int strip, int load_tab, bool lenient,
            int* bad_index) {
    const unsigned char* text = line->text;
    const int length = line->length;
    if (flags & BUF_HEX) {
        Chunk<Sink> out(sink);
        for (int i = 0; i + 1 < length;) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            int high = hex_digit(text[i]), low = hex_digit(text[i + 1]);
            if (high < 0 || low < 0) {
                if (!lenient) {
                    if (bad_index) *bad_index = high < 0 ? i : i + 1;
                    return false;
                }
                ++i;
                continue;
            }
            if (!out.add(static_cast<unsigned char>(high * 16 + low))) return false;
            i += 2;
        }
        return out.flush();
    }
    if (flags & BUF_BINARY) return sink.put(text, length);

    // 0 none, 1 LF, 2 CR LF, 3 CR alone. None after a line that loading split from
    // the next one, and after the last line unless the file ends with a line end.
    const int line_kind = (flags & BUF_UNIX) ? 1 : (flags & BUF_CR_ENDS) ? 3 : 2;
    const bool final_end = (flags & BUF_FINAL_LINE_END) && length > 0;
    const int line_end = !line->next() ? (final_end ? line_kind : 0) : line->no_line_end ? 0 : line_kind;
    if (!strip && load_tab == 0) {
        if (unsigned char* out = sink.reserve(length + line_end)) {
            if (length) std::memcpy(out, text, length);
            out += length;
            if (line_end >= 2) *out++ = '\r';
            if (line_end == 1 || line_end == 2) *out++ = '\n';
            sink.commit(out);
            return true;
        }
        if (!sink.put(text, length)) return false;
    } else {
        if (tab < 1) tab = 1;
        // The indentation anew: tabs while a whole step is left, then blanks.
        // Counted by subtraction: a division per line shows in large saves.
        int first = 0, indent = 0;
        for (; first < length; ++first) {
            if (text[first] == ' ') {
                ++indent;
            } else if (text[first] == '\t') {
                int r = indent;
                while (r >= tab) r -= tab;
                indent += tab - r;
            } else {
                break;
            }
        }
        int tabs = 0, blanks = 0, end = first;
        if (first < length || !strip) {
            const int step = !strip ? 0 : load_tab > 0 ? load_tab : tab;
            blanks = indent;
            if (step > 0)
                while (blanks >= step) blanks -= step, ++tabs;
            end = length;
            if (strip)
                while (end - first >= 2 && text[end - 1] == ' ' && text[end - 2] == ' ') --end;
        }
        // else an empty or all-blank line: nothing of it
        if (unsigned char* out = sink.reserve(tabs + blanks + (end - first) + line_end)) {
            for (int i = 0; i < tabs; ++i) *out++ = '\t';
            for (int i = 0; i < blanks; ++i) *out++ = ' ';
            if (end > first) std::memcpy(out, text + first, end - first);
            out += end - first;
            if (line_end >= 2) *out++ = '\r';
            if (line_end == 1 || line_end == 2) *out++ = '\n';
            sink.commit(out);
            return true;
        }
        if (!sink.fill('\t', tabs) || !sink.fill(' ', blanks) || !sink.put(text + first, end - first)) return false;
    }
    static const unsigned char crlf[2] = {'\r', '\n'};
    switch (line_end) {
        case 1: return sink.put(crlf + 1, 1);
        case 2: return sink.put(crlf, 2);
        case 3: return sink.put(crlf, 1);
        default: return true;
    }
}

}  // namespace line_encoding
