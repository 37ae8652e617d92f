// load_file on a generated C-like file (10 MB, 250000 lines) in each mode, and on 100 MB files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "shaped_file.h"
#include "utf8_files.h"

// Line i takes shape i % 12 with i as its number; a shape without a conversion ignores it.
static const char* const LOAD_SHAPES[] = {
    "static int next_value_%d(long state, int line)", "{", "    table->size = length(table, %d);",
    "    while (size > 0) {", "        count += column[result] * 0x%04x;", "        /* cursor node */",
    "    }", "", "    if (width < width->size) width++; /* %d */", "    return buffer + %d;", "}", "",
};

// The file is generated on the first call and reused after that. The call is an argument of
// load_repeatedly, so generation ends before timing starts.
static const std::string& bench_file() {
    static const std::string path = temporary_shaped_file("load-bench", LOAD_SHAPES, 12, 250000);
    return path;
}

// 10 MB of two-character lines: what a line costs beyond its text.
static const std::string& short_lines_file() {
    static const char* const shapes[] = {"ab"};
    static const std::string path = temporary_shaped_file("load-short", shapes, 1, 3333333);
    return path;
}

// Loads the same file once per iteration. The tab size is set after reset_config, so that the
// reset cannot replace it.
static void load_repeatedly(benchmark::State& state, const std::string& path, uint32_t flags, int load_tab_size) {
    reset_config();
    LoadTabSize = load_tab_size;
    for (auto _ : state) {
        if (load_file(path.c_str(), flags) != 0) {
            state.SkipWithError("load failed");
            break;
        }
        // Freeing is not timed, and it must happen on each pass, or the loaded copies would pile
        // up in memory.
        state.PauseTiming();
        free_all_buffers();
        state.ResumeTiming();
    }
    // The throughput counts bytes on disk, not the size of the buffer in memory.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_size(path));
}

static void BM_LoadText(benchmark::State& state) { load_repeatedly(state, bench_file(), OPEN_TEXT, 8); }
// Differs from BM_LoadText in the tab size alone, so the gap between the two is the cost of
// handling tabs.
static void BM_LoadTextKeepTabs(benchmark::State& state) { load_repeatedly(state, bench_file(), OPEN_TEXT, 0); }
static void BM_LoadBinary(benchmark::State& state) { load_repeatedly(state, bench_file(), OPEN_BINARY, 8); }
static void BM_LoadHex(benchmark::State& state) { load_repeatedly(state, bench_file(), OPEN_HEX, 8); }
static void BM_LoadShortLines(benchmark::State& state) { load_repeatedly(state, short_lines_file(), OPEN_TEXT, 8); }
// 100 MB: the C-like ASCII file, and the mixed UTF-8 file whose encoding check
// finds every sequence valid (tabs kept, as by default).
static void BM_Load100MB_AsciiC(benchmark::State& state) { load_repeatedly(state, ascii_c_file(), OPEN_TEXT, 0); }
static void BM_Load100MB_MixedUtf8(benchmark::State& state) { load_repeatedly(state, mixed_utf8_file(), OPEN_TEXT, 0); }

BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextKeepTabs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadShortLines)->Unit(benchmark::kMillisecond);
// A single load of 100 MB takes long, so a minimum of two seconds gives more iterations to average
// over.
BENCHMARK(BM_Load100MB_AsciiC)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Load100MB_MixedUtf8)->Unit(benchmark::kMillisecond)->MinTime(2);
