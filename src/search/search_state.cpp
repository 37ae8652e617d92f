/*
 * Holds the one search state and works its position stack, in which top is the index of the newest
 * entry.
 */
#include "search/search_state.h"

#include <cstring>

#include "config/config.h"
#include "search/match.h"

SearchState search_state;

void copy_bounded(char* out, const char* text, int size) {
    size_t n = strnlen(text, static_cast<size_t>(size - 1));
    std::memcpy(out, text, n);
    out[n] = 0;
}

void reset_search_state() { search_state = SearchState(); }

void clear_positions() { search_state.top = 0; }

void push_position() {
    Buffer* buffer = current_buffer();
    if (!buffer) return;
    SearchState& s = search_state;
    // In keyword mode slot 1 only ever holds where the search began.
    if (SearchMode == SEARCH_KEYWORD && s.top >= 1) return;
    // A full stack starts over: a push at top 80 lands in slot 1 and drops the older positions.
    s.top = s.top >= POSITION_SLOTS ? 1 : s.top + 1;
    s.positions[s.top] = {buffer->cursor_line, buffer->cursor_index};
}
