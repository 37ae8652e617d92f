// Checks a buffer's line list and caches against a full recount.
#pragma once
#include <string>

struct Buffer;

// Empty when every invariant holds, else a description of the first failure:
// the next chain, fold nesting, display_next and display_prev, line sizes, the
// cursor, top and anchor references, and every cache that claims to be known.
std::string check_line_invariants(const Buffer* buffer);
// Sets line_number_cache, top_index_cache, visible_count and line_count to recounted values.
void prime_caches(Buffer* buffer);
// The text in file order, lines joined by '\n'.
std::string buffer_text(const Buffer* buffer);
