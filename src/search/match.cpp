#include "search/match.h"

#include <cstring>

#include "util/text.h"
#include "util/utf8.h"

namespace {

inline unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
inline bool is_letter(unsigned char c) { return lower(c) != upper(c); }

// The folded form of the character at text[i] (n bytes available) written to
// out when it takes as many bytes as the character; its length, or 0 when the
// bytes stay as they are.
int folded_char(const unsigned char* text, int n, int i, unsigned char* out) {
    uint32_t cp;
    int length = utf8_decode(text, n, i, cp);
    if (cp >= UTF8_BAD_BYTE) return 0;
    uint32_t fold = unicode_fold(cp);
    if (fold == cp || utf8_encode(fold, out) != length) return 0;
    return length;
}

// Relaxed comparison in a UTF-8 buffer: character by character.
bool same_text_utf8(const SearchPattern& p, const unsigned char* at) {
    for (int i = 0; i < p.length;) {
        unsigned char c = at[i];
        if (c < 0x80) {
            if (lower(c) != p.text[i]) return false;
            ++i;
            continue;
        }
        unsigned char folded[4];
        int n = folded_char(at, p.length, i, folded);
        if (n == 0) {
            if (c != p.text[i]) return false;
            ++i;
        } else {
            if (std::memcmp(folded, p.text + i, n) != 0) return false;
            i += n;
        }
    }
    return true;
}

// An empty line has no text at all (a null pointer), and the C library's byte
// functions must never see one, even with a count of 0.
bool same_text(const SearchPattern& p, const unsigned char* at) {
    if (p.length == 0) return true;
    if (p.mode != SEARCH_RELAXED) return std::memcmp(at, p.text, p.length) == 0;
    if (p.utf8) return same_text_utf8(p, at);
    for (int i = 0; i < p.length; ++i)
        if (lower(at[i]) != p.text[i]) return false;
    return true;
}

bool word_char_before(const SearchPattern& p, const unsigned char* text, int length, int column) {
    unsigned char c = text[column - 1];
    if (c < 0x80 || !p.utf8) return is_word_char(c);
    uint32_t cp;
    utf8_decode(text, length, utf8_prev_char(text, length, column), cp);
    return is_unicode_word_char(cp);
}

bool word_char_after(const SearchPattern& p, const unsigned char* text, int length, int end) {
    unsigned char c = text[end];
    if (c < 0x80 || !p.utf8) return is_word_char(c);
    uint32_t cp;
    utf8_decode(text, length, end, cp);
    return is_unicode_word_char(cp);
}

// Two ASCII bytes always have a character boundary between them (as
// utf8_char_start finds too), which settles nearly every place in code
// without a call.
bool at_char_start(const unsigned char* text, int length, int index) {
    if (index <= 0 || index >= length || (text[index] < 0x80 && text[index - 1] < 0x80)) return true;
    return utf8_char_start(text, length, index) == index;
}

bool whole_word(const SearchPattern& p, const unsigned char* text, int length, int column) {
    if (column > 0 && word_char_before(p, text, length, column)) return false;
    int end = column + p.length;
    return end >= length || !word_char_after(p, text, length, end);
}

// Whether a match at column keeps to the bounds the pattern asks for: whole
// words in keyword mode (looked at first: they fail far more often), and
// whole characters.
bool word_bounded(const SearchPattern& p, const unsigned char* text, int length, int column) {
    if (p.mode == SEARCH_KEYWORD && !whole_word(p, text, length, column)) return false;
    return !p.whole_chars || (at_char_start(text, length, column) && at_char_start(text, length, column + p.length));
}

// Column of the next pivot byte whose column - pivot lies in [from, last], or -1.
int next_pivot(const SearchPattern& p, const unsigned char* text, int from, int last) {
    const unsigned char* at = first_pivot_byte(p, text + from + p.pivot, static_cast<size_t>(last - from + 1));
    return at ? static_cast<int>(at - text) - p.pivot : -1;
}

// The first column in [from, last] whose pivot and second bytes both fit, or
// -1: a line of code has a pivot byte on nearly every line (a "/" or "*" of
// its comments), but seldom both.
int next_candidate(const SearchPattern& p, const unsigned char* text, int from, int last) {
    for (;;) {
        int column = next_pivot(p, text, from, last);
        if (column < 0 || p.second < 0 || second_fits(p, text, column)) return column;
        from = column + 1;
    }
}

// Column of the last pivot byte whose column - pivot lies in [0, from], or -1.
int previous_candidate(const SearchPattern& p, const unsigned char* text, int from) {
    const unsigned char* start = text + p.pivot;
    size_t span = static_cast<size_t>(from + 1);
    const void* a = memrchr(start, p.pivot_a, span);
    if (p.pivot_b != p.pivot_a) {
        size_t skipped = a ? static_cast<const unsigned char*>(a) - start + 1 : 0;
        if (const void* b = memrchr(start + skipped, p.pivot_b, span - skipped)) a = b;
    }
    return a ? static_cast<int>(static_cast<const unsigned char*>(a) - text) - p.pivot : -1;
}

// The pattern with its pivot chosen.
SearchPattern pivoted_pattern(const char* text, int mode, bool utf8) {
    SearchPattern p;
    p.mode = mode == SEARCH_CASE || mode == SEARCH_KEYWORD ? mode : SEARCH_RELAXED;
    p.utf8 = utf8;
    int n = 0;
    while (n < 79 && text[n]) {
        unsigned char c = static_cast<unsigned char>(text[n]);
        p.text[n++] = p.mode == SEARCH_RELAXED ? lower(c) : c;
    }
    p.length = n;
    if (n == 0) return p;
    if (utf8 && p.mode == SEARCH_RELAXED) {
        for (int i = 0; i < n;) {
            unsigned char folded[4];
            int k = p.text[i] >= 0x80 ? folded_char(p.text, n, i, folded) : 0;
            if (k) std::memcpy(p.text + i, folded, k);
            i += k ? k : 1;
        }
        // The pivot: the first ASCII byte that is no letter, else the first
        // ASCII letter; a pattern of other letters only is scanned for its
        // first byte in both cases.
        int letter = -1;
        for (int i = 0; i < n; ++i) {
            unsigned char c = p.text[i];
            if (c < 0x80 && !is_letter(c)) {
                p.pivot = i;
                p.pivot_a = p.pivot_b = c;
                return p;
            }
            if (c < 0x80 && letter < 0) letter = i;
        }
        if (letter >= 0) {
            p.pivot = letter;
            p.pivot_a = p.text[letter];
            p.pivot_b = upper(p.pivot_a);
            return p;
        }
        p.pivot = 0;
        p.pivot_a = p.text[0];
        p.pivot_b = p.text[0];
        uint32_t cp;
        int length = utf8_decode(p.text, n, 0, cp);
        unsigned char other[4];
        if (cp < UTF8_BAD_BYTE && utf8_encode(unicode_upper(cp), other) == length) p.pivot_b = other[0];
        return p;
    }
    // In relaxed mode a byte that is no letter needs one scan instead of two.
    p.pivot = 0;
    if (p.mode == SEARCH_RELAXED)
        for (int i = 0; i < n; ++i)
            if (!is_letter(p.text[i])) {
                p.pivot = i;
                break;
            }
    p.pivot_a = p.text[p.pivot];
    p.pivot_b = p.mode == SEARCH_RELAXED ? upper(p.pivot_a) : p.pivot_a;
    return p;
}

// The second byte: the one farthest from the pivot that a match must hold as
// it is (or as either case of an ASCII letter in relaxed mode), preferably
// another byte than the pivot's. In a UTF-8 buffer's relaxed search a byte of
// 0x80 and above may match other bytes of the same folded character: never it.
void choose_second(SearchPattern& p) {
    int same = -1;
    for (int i = p.length - 1; i >= 0; --i) {
        unsigned char c = p.text[i];
        if (i == p.pivot || (p.utf8 && p.mode == SEARCH_RELAXED && c >= 0x80)) continue;
        if (c == p.pivot_a) {
            if (same < 0) same = i;
            continue;
        }
        p.second = i;
        break;
    }
    if (p.second < 0) p.second = same;
    if (p.second < 0) return;
    p.second_a = p.text[p.second];
    p.second_b = p.mode == SEARCH_RELAXED ? upper(p.second_a) : p.second_a;
}

}  // namespace

SearchPattern make_pattern(const char* text, int mode, bool utf8) {
    SearchPattern p = pivoted_pattern(text, mode, utf8);
    p.whole_chars = utf8 && utf8_valid(p.text, static_cast<size_t>(p.length));
    choose_second(p);
    return p;
}

bool match_at(const SearchPattern& p, const unsigned char* text, int length, int column) {
    if (column < 0 || column + p.length > length) return false;
    return same_text(p, text + column) && word_bounded(p, text, length, column);
}

int find_in_line_from(const SearchPattern& p, const unsigned char* text, int length, int column) {
    int last = length - p.length;
    if (p.length == 0) {
        for (; column <= last; ++column)
            if (match_at(p, text, length, column)) return column;
        return -1;
    }
    if (p.second >= 0 && !second_fits(p, text, column)) column = column < last ? next_candidate(p, text, column + 1, last) : -1;
    while (column >= 0) {
        if (same_text(p, text + column) && word_bounded(p, text, length, column)) return column;
        column = column < last ? next_candidate(p, text, column + 1, last) : -1;
    }
    return -1;
}

int find_in_line_backward(const SearchPattern& p, const unsigned char* text, int length, int from) {
    if (from > length - p.length) from = length - p.length;
    if (p.length == 0) {
        for (int column = from; column >= 0; --column)
            if (match_at(p, text, length, column)) return column;
        return -1;
    }
    while (from >= 0) {
        int column = previous_candidate(p, text, from);
        if (column < 0) return -1;
        if (same_text(p, text + column) && word_bounded(p, text, length, column)) return column;
        from = column - 1;
    }
    return -1;
}
