// The matching rules of the three search modes, over the bytes of one line.
#pragma once
#include <cstddef>
#include <cstring>

enum : int { SEARCH_RELAXED = 0, SEARCH_CASE = 1, SEARCH_KEYWORD = 2 };

// A search string prepared for scanning: a pivot byte of it is located with
// memchr/memrchr (both cases of a letter in relaxed mode), forward together
// with a second byte of it, and only candidate columns are compared in full.
struct SearchPattern {
    unsigned char text[80];  // lower-cased in relaxed mode
    int length = 0;
    int mode = SEARCH_RELAXED;
    int pivot = 0;           // index of the scanned byte in text
    unsigned char pivot_a = 0, pivot_b = 0;  // equal unless a letter in relaxed mode
    // A second byte that a match must hold, checked together with the pivot
    // so that few candidates are compared in full; none (-1) for one byte.
    int second = -1;
    unsigned char second_a = 0, second_b = 0;
    // Text of a UTF-8 buffer: relaxed mode folds the case of every letter
    // (simple case folding, where both forms take the same bytes) and
    // keyword mode takes Unicode letters and digits as word characters.
    bool utf8 = false;
    // A valid UTF-8 text in a UTF-8 buffer matches whole characters only: "q"
    // is not found in the letter of "q" + U+0303, where the cursor cannot stand
    // after it. A text holding bytes that are not UTF-8 is matched as bytes.
    bool whole_chars = false;
};

// Prepares at most 79 bytes of text for the mode (other modes count as relaxed).
SearchPattern make_pattern(const char* text, int mode, bool utf8 = false);

// The first of the pattern's pivot bytes among the span bytes at from, or
// null: bytes of one line or of many (pivot_window.h).
inline const unsigned char* first_pivot_byte(const SearchPattern& pattern, const unsigned char* from, size_t span) {
    const void* a = std::memchr(from, pattern.pivot_a, span);
    if (pattern.pivot_b != pattern.pivot_a) {
        size_t narrowed = a ? static_cast<const unsigned char*>(a) - from : span;
        if (const void* b = std::memchr(from, pattern.pivot_b, narrowed)) a = b;
    }
    return static_cast<const unsigned char*>(a);
}
// Whether a match at column (its pivot byte found) holds the second byte too;
// for a pattern that has one (second >= 0).
inline bool second_fits(const SearchPattern& pattern, const unsigned char* text, int column) {
    unsigned char c = text[column + pattern.second];
    return c == pattern.second_a || c == pattern.second_b;
}

// Whether the pattern matches the line's bytes at column (never across the line's end).
bool match_at(const SearchPattern& pattern, const unsigned char* text, int length, int column);
// The first matching column >= column, a column whose pivot byte fits (any
// column for the empty pattern), or -1.
int find_in_line_from(const SearchPattern& pattern, const unsigned char* text, int length, int column);
// The first matching column >= from, or -1. A line without the pivot byte,
// as most are, costs its scan and no call.
inline int find_in_line(const SearchPattern& pattern, const unsigned char* text, int length, int from) {
    if (from < 0) from = 0;
    int last = length - pattern.length;
    if (from > last) return -1;
    if (pattern.length == 0) return find_in_line_from(pattern, text, length, from);
    const unsigned char* at = first_pivot_byte(pattern, text + from + pattern.pivot, static_cast<size_t>(last - from + 1));
    return at ? find_in_line_from(pattern, text, length, static_cast<int>(at - text) - pattern.pivot) : -1;
}
// The last matching column <= from, or -1.
int find_in_line_backward(const SearchPattern& pattern, const unsigned char* text, int length, int from);
