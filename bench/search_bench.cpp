// Searching a loaded 100 MB file (2.5 million C-like lines) for a string that
// is not in it, in each search mode and both directions, and browse's
// whole-word scan of the same buffer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "search/incremental_search.h"
#include "search/match.h"
#include "search/search_state.h"
#include "shaped_file.h"

namespace {

// No shape contains "missing", and "value" occurs only inside next_value_ and values, so the
// searches below run through the whole buffer.
const char* const SEARCH_SHAPES[] = {
    "static int next_value_%d(long state, int line) /* Search mode */",
    "{",
    "    table->size = length(table, %d) + offset * width - height;",
    "    while (size > 0 && cursor->next() != NULL && entry[index] != %d) {",
    "        count += column[result] * 0x%04x; /* Cursor node, buffer state */",
    "    }",
    "    if (width < width->size) width++; /* %d flags, text, values */",
    "    return buffer + %d; /* Length of the result in bytes */",
};

// 2.5 million lines of about 40 bytes each: 100 MB.
const std::string& bench_file() {
    static const std::string path = temporary_shaped_file("search-bench", SEARCH_SHAPES, 8, 2500000);
    return path;
}

// The loaded buffer, kept for every benchmark.
Buffer* bench_buffer() {
    // Set only after a successful load. After a failure it stays null, and the next benchmark
    // tries the load again.
    static Buffer* buffer = nullptr;
    if (buffer) return buffer;
    reset_config();
    if (load_file(bench_file().c_str(), OPEN_TEXT) != 0) return nullptr;
    buffer = current_buffer();
    return buffer;
}

long file_bytes() { return file_size(bench_file()); }

// Times one search of the whole buffer per iteration. The load and the walk to the last line come
// before the loop and are not measured.
void missing_string(benchmark::State& state, int mode, bool forward, const char* string) {
    Buffer* buffer = bench_buffer();
    if (!buffer) {
        state.SkipWithError("load failed");
        return;
    }
    SearchMode = mode;
    reset_search_state();
    Line* last = buffer->first_line;
    while (last->next()) last = last->next();
    for (auto _ : state) {
        // The cursor is put back before every search, since the search starts from it: at the very
        // start for forward, behind the last character of the last line for backward. Either way
        // the whole text lies ahead.
        if (forward) {
            buffer->cursor_line = buffer->first_line;
            buffer->cursor_index = 0;
            benchmark::DoNotOptimize(find_forward(string, false));
        } else {
            buffer->cursor_line = last;
            buffer->cursor_index = last->length;
            benchmark::DoNotOptimize(find_backward(string, false));
        }
    }
    // Each iteration counts as the full file, which holds only while the string is not found; a
    // match would end the search early and inflate the rate.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_bytes());
}

void BM_ForwardRelaxed(benchmark::State& state) { missing_string(state, SEARCH_RELAXED, true, "missing_name"); }
void BM_ForwardRelaxedPunctuation(benchmark::State& state) {
    // Two of the eight shapes contain "state", but neither has "->" after it, so the pattern's
    // beginning matches often and the whole never does.
    missing_string(state, SEARCH_RELAXED, true, "state->missing");
}
// Every comment of the file starts with the pattern's first byte and its first two bytes.
void BM_ForwardCommentPivot(benchmark::State& state) {
    // Four of the eight shapes hold a comment, so about 1.25 million places agree with the pattern
    // up to the blank after the star and then differ.
    missing_string(state, SEARCH_RELAXED, true, "/* missing */");
}
void BM_ForwardCaseSensitive(benchmark::State& state) { missing_string(state, SEARCH_CASE, true, "missing_name"); }
void BM_ForwardKeyword(benchmark::State& state) { missing_string(state, SEARCH_KEYWORD, true, "value"); }
void BM_BackwardRelaxed(benchmark::State& state) { missing_string(state, SEARCH_RELAXED, false, "missing_name"); }
void BM_BackwardCaseSensitive(benchmark::State& state) { missing_string(state, SEARCH_CASE, false, "missing_name"); }

// Browse's scan: the first whole-word occurrence in every line.
void BM_WholeWordEveryLine(benchmark::State& state) {
    Buffer* buffer = bench_buffer();
    if (!buffer) {
        state.SkipWithError("load failed");
        return;
    }
    // The pattern is prepared once, outside the loop, so only the scan is timed.
    SearchPattern pattern = make_pattern("width", SEARCH_KEYWORD);
    for (auto _ : state) {
        long hits = 0;
        // Here the word does occur: two of the eight shapes contain "width", which gives 625000
        // lines with a hit. A line counts once, however often the word is in it.
        for (const Line* line = buffer->first_line; line; line = line->next())
            hits += find_in_line(pattern, line->text, line->length, 0) >= 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_bytes());
}

}  // namespace

BENCHMARK(BM_ForwardRelaxed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardRelaxedPunctuation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardCommentPivot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardCaseSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForwardKeyword)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackwardRelaxed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackwardCaseSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeWordEveryLine)->Unit(benchmark::kMillisecond);
