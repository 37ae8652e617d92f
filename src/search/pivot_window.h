// PivotWindow: a forward search looks for its pattern's pivot byte through the
// load block that holds a line's text, one scan for the texts of many lines,
// which a load lays down one after another. Each pivot byte found is tried as
// a match in the line that holds it, so a line without one costs no scan of
// its own, and nothing matches across a line's end. Texts outside the
// buffer's load blocks are searched line by line.
#pragma once
#include <cstddef>

#include "search/match.h"

struct Buffer;

class PivotWindow {
public:
    PivotWindow(const SearchPattern& pattern, const Buffer* buffer) : pattern_(&pattern), buffer_(buffer) {}

    // What find_in_line answers for the line's n bytes at text.
    int find(const unsigned char* text, int n, int from) {
        const SearchPattern& p = *pattern_;
        if (from < 0) from = 0;
        if (from > n - p.length) return -1;
        const unsigned char* end = text + n;
        if (p.length == 0 || ((text < scanned_from_ || end > window_end_) && !start_at(text, end)))
            return find_alone(text, n, from);
        // The pivot bytes of candidate columns lie in [first, last].
        const unsigned char* first = text + from + p.pivot;
        const unsigned char* last = end - p.length + p.pivot;
        if (hit_ < first) scan_from(first);
        while (hit_ <= last) {
            int column = static_cast<int>(hit_ - text) - p.pivot;
            if ((p.second < 0 || second_fits(p, text, column)) && match_at(p, text, n, column)) return column;
            scan_from(hit_ + 1);
        }
        return -1;
    }

private:
    void scan_from(const unsigned char* at) {
        scanned_from_ = at;
        hit_ = first_pivot_byte(*pattern_, at, static_cast<size_t>(window_end_ - at));
        if (!hit_) hit_ = window_end_;
    }
    // find_in_line, out of the way of the loop over the window.
    int find_alone(const unsigned char* text, int n, int from) const;
    // Scans a new window from text on when the text lies in one of the
    // buffer's load blocks; false (nothing changed) otherwise.
    bool start_at(const unsigned char* text, const unsigned char* end);

    const SearchPattern* pattern_;
    const Buffer* buffer_;
    // The block of the window, and the window: hit_ is the first pivot byte in
    // [scanned_from_, window_end_), or window_end_ when there is none.
    const unsigned char* block_ = nullptr;
    const unsigned char* block_end_ = nullptr;
    const unsigned char* scanned_from_ = nullptr;
    const unsigned char* window_end_ = nullptr;
    const unsigned char* hit_ = nullptr;
    // Windows grow as the search goes on without a match, so that a search that
    // finds its match soon (every step of a replace) scans little past it.
    size_t span_ = 256;
};
