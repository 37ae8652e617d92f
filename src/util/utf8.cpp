#include "util/utf8.h"

#include <utf8proc.h>

#include <cstring>

namespace {

constexpr uint32_t ZWJ = 0x200D;
constexpr uint32_t REPLACEMENT = 0xFFFD;

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// utf8_decode, inlined into the walks of this file (they decode every character).
[[gnu::always_inline]] inline int decode(const unsigned char* text, int length, int index, uint32_t& cp) {
    unsigned char b = text[index];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int left = length - index - 1;
    if (b >= 0xC2 && b < 0xE0 && left >= 1 && is_continuation(text[index + 1])) {
        cp = (b & 0x1Fu) << 6 | (text[index + 1] & 0x3Fu);
        return 2;
    }
    if (b >= 0xE0 && b < 0xF0 && left >= 2) {
        unsigned char c1 = text[index + 1], c2 = text[index + 2];
        unsigned char low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        if (c1 >= low && c1 <= high && is_continuation(c2)) {
            cp = (b & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (c2 & 0x3Fu);
            return 3;
        }
    }
    if (b >= 0xF0 && b <= 0xF4 && left >= 3) {
        unsigned char c1 = text[index + 1], c2 = text[index + 2], c3 = text[index + 3];
        unsigned char low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        if (c1 >= low && c1 <= high && is_continuation(c2) && is_continuation(c3)) {
            cp = (b & 0x07u) << 18 | (c1 & 0x3Fu) << 12 | (c2 & 0x3Fu) << 6 | (c3 & 0x3Fu);
            return 4;
        }
    }
    cp = UTF8_BAD_BYTE + b;
    return 1;
}

// Width of code points in scripts whose characters never join their
// neighbours into one character (grapheme break class Other): 0 for any other
// code point. The common scripts first, so most text takes one or two tests.
inline int plain_script_width(uint32_t cp) {
    if (cp < 0x530) {
        if (cp >= 0xA0 && cp < 0x300) return cp != 0xAD;              // Latin-1, Latin Extended, IPA
        if (cp >= 0x370 && cp < 0x483) return cp < 0x378 || cp > 0x37F;  // Greek, Cyrillic
        return cp >= 0x48A;                                            // Cyrillic, Armenian
    }
    if (cp >= 0x4E00 && cp < 0xA000) return 2;                         // CJK ideographs
    if (cp >= 0x3000 && cp < 0x30FB)                                   // CJK punctuation, kana
        return cp < 0x302A || (cp >= 0x3041 && cp < 0x3097) || cp >= 0x30A1 ? 2 : 0;
    if (cp >= 0xAC00 && cp < 0xD7A4) return 2;                         // Hangul syllables
    if (cp >= 0xFF01 && cp < 0xFF61) return 2;                         // fullwidth forms
    if (cp >= 0x2010 && cp < 0x2028) return 1;                         // dashes, quotes, bullets
    if (cp >= 0x3400 && cp < 0x4DC0) return 2;                         // CJK extension A
    if (cp >= 0x5D0 && cp < 0x5EB) return 1;                           // Hebrew letters
    if (cp >= 0x620 && cp < 0x64B) return 1;                           // Arabic letters
    return 0;
}

// Controls and invisible direction marks are shown as a visible glyph.
bool shown_as_replacement(uint32_t cp) { return (cp >= 0x80 && cp < 0xA0) || is_bidi_control(cp); }

// Start of the code point that ends just before index (index > 0).
int prev_code_point(const unsigned char* text, int length, int index) {
    int j = index - 1;
    while (j > 0 && j > index - 4 && is_continuation(text[j])) --j;
    uint32_t cp;
    if (j < index - 1 && decode(text, length, j, cp) == index - j) return j;
    return index - 1;
}

// A break that holds whatever came before a: no state of the cluster rules can join them.
bool certain_break(uint32_t a, uint32_t b) {
    if (a >= UTF8_BAD_BYTE || b >= UTF8_BAD_BYTE) return true;
    if (a < 0x80 && b < 0x80) return !(a == '\r' && b == '\n');
    if ((a < 0x80 || plain_script_width(a)) && (b < 0x80 || plain_script_width(b))) return true;
    if (a == ZWJ) return false;
    return utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(a), static_cast<utf8proc_int32_t>(b),
                                            nullptr);
}

// The first character start at or before index (a code point start) that no
// earlier text can move.
int certain_start(const unsigned char* text, int length, int index) {
    uint32_t b;
    if (index >= length) return index;
    decode(text, length, index, b);
    while (index > 0) {
        int before = prev_code_point(text, length, index);
        uint32_t a;
        decode(text, length, before, a);
        if (certain_break(a, b)) return index;
        index = before;
        b = a;
    }
    return 0;
}

// End of the character starting at index.
int char_end(const unsigned char* text, int length, int index, uint32_t first) {
    int at = index + decode(text, length, index, first);
    if (first >= UTF8_BAD_BYTE) return at;
    utf8proc_int32_t state = 0;
    uint32_t previous = first;
    bool quick = first < 0x80 || plain_script_width(first);
    while (at < length) {
        uint32_t cp;
        int n = decode(text, length, at, cp);
        if (cp >= UTF8_BAD_BYTE) break;
        if (quick && (cp < 0x80 || plain_script_width(cp))) {
            if (!(previous == '\r' && cp == '\n')) break;
        } else if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                                    static_cast<utf8proc_int32_t>(cp), &state)) {
            break;
        }
        quick = false;
        previous = cp;
        at += n;
    }
    return at;
}

constexpr int COMPOSE_ROOM = 32;

// The characters with marks composed last, by their bytes: a redraw composes
// the same few again and again. Zero-initialised, one per thread.
struct ComposedMemo {
    static constexpr int SLOTS = 256, BYTES = 24, POINTS = 12;
    struct Slot {
        uint8_t length;  // 0: empty
        uint8_t count;
        unsigned char bytes[BYTES];
        utf8proc_int32_t points[POINTS];
    };
    Slot slots[SLOTS];
};
thread_local ComposedMemo composed_memo;

// The composed (NFC) code points of the character text[0, n) in points
// (COMPOSE_ROOM of room), or 0 when it holds more or does not normalise.
int composed_points(const unsigned char* text, int n, utf8proc_int32_t* points) {
    if (n > COMPOSE_ROOM) return 0;
    ComposedMemo::Slot* slot = nullptr;
    if (n <= ComposedMemo::BYTES) {
        uint32_t hash = 2166136261u;
        for (int i = 0; i < n; ++i) hash = (hash ^ text[i]) * 16777619u;
        slot = &composed_memo.slots[hash % ComposedMemo::SLOTS];
        if (slot->length == n && std::memcmp(slot->bytes, text, static_cast<size_t>(n)) == 0) {
            std::memcpy(points, slot->points, sizeof(utf8proc_int32_t) * slot->count);
            return slot->count;
        }
    }
    utf8proc_ssize_t count = utf8proc_decompose(text, n, points, COMPOSE_ROOM, UTF8PROC_STABLE);
    if (count <= 0 || count > COMPOSE_ROOM) {
        count = 0;
    } else {
        auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
        count = utf8proc_normalize_utf32(points, count, options);
        if (count < 0) count = 0;
    }
    if (slot && count <= ComposedMemo::POINTS) {
        slot->length = static_cast<uint8_t>(n);
        slot->count = static_cast<uint8_t>(count);
        std::memcpy(slot->bytes, text, static_cast<size_t>(n));
        std::memcpy(slot->points, points, sizeof(utf8proc_int32_t) * static_cast<size_t>(count));
    }
    return static_cast<int>(count);
}

// A letter with combining marks shows as its precomposed letter where Unicode
// has one, else as the letter followed by the marks (marks set) or, when it has none
// that a cell shows, the letter alone.
uint32_t composed(const unsigned char* text, int n, uint32_t first, bool& marks) {
    utf8proc_int32_t points[COMPOSE_ROOM];
    int count = composed_points(text, n, points);
    if (count == 0) return first;
    for (int i = 1; i < count && !marks; ++i) marks = is_shown_mark(static_cast<uint32_t>(points[i]));
    return static_cast<uint32_t>(points[0]);
}

// The length of the valid sequence at p (4 bytes readable), 0 when invalid.
inline int whole_sequence(const unsigned char* p) {
    unsigned char b = p[0];
    if (b >= 0xC2 && b < 0xE0) return is_continuation(p[1]) ? 2 : 0;
    if (b >= 0xE0 && b < 0xF0) {
        unsigned char low = b == 0xE0 ? 0xA0 : 0x80, high = b == 0xED ? 0x9F : 0xBF;
        return p[1] >= low && p[1] <= high && is_continuation(p[2]) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        unsigned char low = b == 0xF0 ? 0x90 : 0x80, high = b == 0xF4 ? 0x8F : 0xBF;
        return p[1] >= low && p[1] <= high && is_continuation(p[2]) && is_continuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// Eight bytes at p that are eight characters of one cell each: no tab, nothing
// above ASCII, and no mark after them (p[8] readable) to join the last one.
inline bool plain_ascii_eight(const unsigned char* p) {
    uint64_t word;
    __builtin_memcpy(&word, p, 8);
    uint64_t tabs = word ^ 0x0909090909090909ull;
    return !(word & 0x8080808080808080ull) && !((tabs - 0x0101010101010101ull) & ~tabs & 0x8080808080808080ull) &&
           p[8] < 0x80;
}

}  // namespace

void Utf8Check::feed(const unsigned char* p, size_t n) {
    if (!valid) return;
    const unsigned char* e = p + n;
    while (p < e) {
        if (need == 0) {
            // Eight ASCII bytes at a time.
            while (e - p >= 8) {
                uint64_t word;
                __builtin_memcpy(&word, p, 8);
                if (word & 0x8080808080808080ull) break;
                p += 8;
            }
            if (p == e) break;
            unsigned char b = *p;
            if (b < 0x80) {
                ++p;
                continue;
            }
            // A whole sequence within this piece is checked at once.
            if (int n = e - p >= 4 ? whole_sequence(p) : 0) {
                p += n;
                continue;
            }
            ++p;
            if (b < 0xC2 || b > 0xF4) {
                valid = false;
                return;
            }
            low = 0x80;
            high = 0xBF;
            if (b < 0xE0) {
                need = 1;
            } else if (b < 0xF0) {
                need = 2;
                if (b == 0xE0) low = 0xA0;
                if (b == 0xED) high = 0x9F;  // no surrogates
            } else {
                need = 3;
                if (b == 0xF0) low = 0x90;
                if (b == 0xF4) high = 0x8F;  // nothing above U+10FFFF
            }
        } else {
            unsigned char b = *p++;
            if (b < low || b > high) {
                valid = false;
                return;
            }
            low = 0x80;
            high = 0xBF;
            --need;
        }
    }
}

bool is_bidi_control(uint32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

bool utf8_valid(const unsigned char* p, size_t n) {
    Utf8Check check;
    check.feed(p, n);
    return check.complete();
}

int utf8_decode(const unsigned char* text, int length, int index, uint32_t& cp) {
    return decode(text, length, index, cp);
}

int utf8_encode(uint32_t cp, unsigned char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<unsigned char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | cp >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | cp >> 12);
        out[1] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | cp >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (cp >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 4;
}

int utf8_cell_width(uint32_t cp) {
    if (cp < 0x80 || cp >= UTF8_BAD_BYTE) return 1;
    if (int width = plain_script_width(cp)) return width;
    if (shown_as_replacement(cp)) return 1;
    int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp));
    return width > 2 ? 2 : width;
}

// The cells of the character [index, end) whose first code point is first.
int char_width(uint32_t first) {
    int width = utf8_cell_width(first);
    return width == 0 ? 1 : width;
}

Utf8Char utf8_char_at(const unsigned char* text, int length, int index) {
    uint32_t first;
    int first_length = decode(text, length, index, first);
    int first_width = first < 0x80 ? 1 : plain_script_width(first);
    if (first_width) {
        // A letter of a script that never joins, or ASCII, followed by the same
        // (the common case of text) ends where its code point ends.
        int at = index + first_length;
        if (at >= length || (text[at] < 0x80 && first >= 0x80)) return {index, at, first, first_width};
        uint32_t next;
        decode(text, length, at, next);
        if (next >= 0x80 && next < UTF8_BAD_BYTE && plain_script_width(next)) return {index, at, first, first_width};
    }
    int end = char_end(text, length, index, first);
    uint32_t shown = first;
    int width = utf8_cell_width(first);
    if (width == 0 || shown_as_replacement(first)) {
        // A character that would take no cell (a mark with nothing before it, an
        // invisible format character) still gets one, so the cursor can stand on it.
        shown = REPLACEMENT;
        width = 1;
    } else if (end - index > first_length) {
        bool marks = false;
        shown = composed(text + index, end - index, first, marks);
        return {index, end, shown, width, marks};
    }
    return {index, end, shown, width};
}

bool is_shown_mark(uint32_t cp) {
    if (cp < 0x300 || cp >= UTF8_BAD_BYTE || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF))
        return false;
    utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

int utf8_cell_points(const unsigned char* text, const Utf8Char& c, uint32_t* out, int room) {
    if (room <= 0) return 0;
    out[0] = c.shown;
    int written = 1;
    if (!c.marks) return written;
    utf8proc_int32_t points[COMPOSE_ROOM];
    int count = composed_points(text + c.start, c.end - c.start, points);
    for (int i = 1; i < count && written < room; ++i)
        if (is_shown_mark(static_cast<uint32_t>(points[i]))) out[written++] = static_cast<uint32_t>(points[i]);
    return written;
}

// Start of the next character and the cells of the one at index, without
// working out what it shows.
int char_cells(const unsigned char* text, int length, int index, int& width) {
    uint32_t first;
    decode(text, length, index, first);
    width = char_width(first);
    return char_end(text, length, index, first);
}

int utf8_next_char(const unsigned char* text, int length, int index) {
    if (index >= length) return length;
    unsigned char b = text[index];
    if (b < 0x80 && (index + 1 >= length || text[index + 1] < 0x80) && b != '\r') return index + 1;
    uint32_t first;
    decode(text, length, index, first);
    return char_end(text, length, index, first);
}

int utf8_prev_char(const unsigned char* text, int length, int index) {
    if (index <= 0) return 0;
    if (index > length) index = length;
    unsigned char b = text[index - 1];
    if (b < 0x80 && (index < 2 || text[index - 2] < 0x80) && (index >= length || text[index] < 0x80) &&
        b != '\r')
        return index - 1;
    int at = certain_start(text, length, prev_code_point(text, length, index));
    for (;;) {
        int next = utf8_next_char(text, length, at);
        if (next >= index) return at;
        at = next;
    }
}

int utf8_char_start(const unsigned char* text, int length, int index) {
    if (index <= 0) return 0;
    if (index >= length) return length;
    if (text[index] < 0x80 && text[index - 1] < 0x80) return index;
    int at = index;
    while (at > 0 && at > index - 3 && is_continuation(text[at])) --at;
    uint32_t cp;
    if (at + decode(text, length, at, cp) <= index) at = index;
    at = certain_start(text, length, at);
    for (;;) {
        int next = utf8_next_char(text, length, at);
        if (next > index) return at;
        at = next;
    }
}

void utf8_skip_to_column(const unsigned char* text, int length, int& pos, int& column, int target, int tab) {
    while (pos < length) {
        while (target - column >= 8 && length - pos >= 9 && plain_ascii_eight(text + pos)) {
            column += 8;
            pos += 8;
        }
        unsigned char b = text[pos];
        int width = 1, end = pos + 1;
        if (b == '\t') width = tab - column % tab;
        else if (b >= 0x80 || (end < length && text[end] >= 0x80)) end = char_cells(text, length, pos, width);
        if (column + width > target) return;
        column += width;
        pos = end;
    }
}

void utf8_advance(const unsigned char* text, int length, int& pos, int& column, int until, int tab) {
    if (until > length) until = length;
    int i = pos;
    while (i < until) {
        while (until - i >= 9 && plain_ascii_eight(text + i)) {
            column += 8;
            i += 8;
        }
        unsigned char b = text[i];
        if (b == '\t' || (b < 0x80 && (i + 1 >= length || text[i + 1] < 0x80))) {
            column += b == '\t' ? tab - column % tab : 1;
            ++i;
            continue;
        }
        int width;
        i = char_cells(text, length, i, width);
        column += width;
    }
    pos = i;
}

int utf8_column(const unsigned char* text, int length, int index, int tab) {
    int pos = 0, column = 0;
    utf8_advance(text, length, pos, column, index, tab);
    return column;
}

int utf8_index_for_column(const unsigned char* text, int length, int column, int tab, int* found_column) {
    int at = 0, i = 0;
    while (i < length && at < column) {
        unsigned char b = text[i];
        int width, end;
        if (b == '\t') {
            width = tab - at % tab;
            end = i + 1;
        } else if (b < 0x80 && (i + 1 >= length || text[i + 1] < 0x80)) {
            width = 1;
            end = i + 1;
        } else {
            end = char_cells(text, length, i, width);
            if (at + width > column) break;  // the cursor snaps to the start of a wide character
        }
        at += width;
        i = end;
    }
    if (found_column) *found_column = at;
    return i;
}

bool is_unicode_letter(uint32_t cp) {
    if (cp >= UTF8_BAD_BYTE) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
        return true;
    default:
        return false;
    }
}

bool is_unicode_word_char(uint32_t cp) {
    if (is_unicode_letter(cp)) return true;
    if (cp >= UTF8_BAD_BYTE) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
        return true;
    default:
        return false;
    }
}

uint32_t unicode_lower(uint32_t cp) {
    if (cp >= UTF8_BAD_BYTE) return cp;
    return static_cast<uint32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

uint32_t unicode_upper(uint32_t cp) {
    if (cp >= UTF8_BAD_BYTE) return cp;
    return static_cast<uint32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp)));
}

uint32_t unicode_fold(uint32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    return unicode_lower(unicode_upper(cp));
}

bool utf8_starts_with_nocase(const char* text, const char* prefix) {
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const auto* p = reinterpret_cast<const unsigned char*>(prefix);
    int t_length = static_cast<int>(std::strlen(text)), p_length = static_cast<int>(std::strlen(prefix));
    int i = 0, j = 0;
    while (j < p_length) {
        if (i >= t_length) return false;
        uint32_t a, b;
        i += utf8_decode(t, t_length, i, a);
        j += utf8_decode(p, p_length, j, b);
        if (a != b && unicode_fold(a) != unicode_fold(b)) return false;
    }
    return true;
}
