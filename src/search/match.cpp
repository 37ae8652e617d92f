#include "search/match.h"

#include <cstring>

#include "util/text.h"

namespace {

inline unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
inline bool is_letter(unsigned char c) { return lower(c) != upper(c); }

// An empty line has no text at all (a null pointer), and the C library's byte
// functions must never see one, even with a count of 0.
bool same_text(const SearchPattern& p, const unsigned char* at) {
    if (p.length == 0) return true;
    if (p.mode != SEARCH_RELAXED) return std::memcmp(at, p.text, p.length) == 0;
    for (int i = 0; i < p.length; ++i)
        if (lower(at[i]) != p.text[i]) return false;
    return true;
}

bool word_bounded(const SearchPattern& p, const unsigned char* text, int length, int column) {
    if (p.mode != SEARCH_KEYWORD) return true;
    if (column > 0 && is_word_char(text[column - 1])) return false;
    int end = column + p.length;
    return end >= length || !is_word_char(text[end]);
}

// Column of the next pivot byte whose column - pivot lies in [from, last], or -1.
int next_candidate(const SearchPattern& p, const unsigned char* text, int from, int last) {
    const unsigned char* start = text + from + p.pivot;
    size_t span = static_cast<size_t>(last - from + 1);
    const void* a = std::memchr(start, p.pivot_a, span);
    if (p.pivot_b != p.pivot_a) {
        size_t narrowed = a ? static_cast<const unsigned char*>(a) - start : span;
        if (const void* b = std::memchr(start, p.pivot_b, narrowed)) a = b;
    }
    return a ? static_cast<int>(static_cast<const unsigned char*>(a) - text) - p.pivot : -1;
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

}  // namespace

SearchPattern make_pattern(const char* text, int mode) {
    SearchPattern p;
    p.mode = mode == SEARCH_CASE || mode == SEARCH_KEYWORD ? mode : SEARCH_RELAXED;
    int n = 0;
    while (n < 79 && text[n]) {
        unsigned char c = static_cast<unsigned char>(text[n]);
        p.text[n++] = p.mode == SEARCH_RELAXED ? lower(c) : c;
    }
    p.length = n;
    if (n == 0) return p;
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

bool match_at(const SearchPattern& p, const unsigned char* text, int length, int column) {
    if (column < 0 || column + p.length > length) return false;
    return same_text(p, text + column) && word_bounded(p, text, length, column);
}

int find_in_line(const SearchPattern& p, const unsigned char* text, int length, int from) {
    if (from < 0) from = 0;
    int last = length - p.length;
    if (from > last) return -1;
    if (p.length == 0) {
        for (int column = from; column <= last; ++column)
            if (match_at(p, text, length, column)) return column;
        return -1;
    }
    while (from <= last) {
        int column = next_candidate(p, text, from, last);
        if (column < 0) return -1;
        if (same_text(p, text + column) && word_bounded(p, text, length, column)) return column;
        from = column + 1;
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
