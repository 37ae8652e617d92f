// load_file on a generated C-like file (10 MB, 250000 lines) in each mode.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "files/load_file.h"
#include "model/buffer.h"

static const std::string& bench_file() {
    static std::string path;
    if (!path.empty()) return path;
    char name[] = "/tmp/vux-load-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return path;
    std::FILE* out = fdopen(fd, "w");
    static const char* const shapes[] = {
        "static int next_value_%d(long state, int line)", "{", "    table->size = length(table, %d);",
        "    while (size > 0) {", "        count += column[result] * 0x%04x;", "        /* cursor node */",
        "    }", "", "    if (width < width->size) width++; /* %d */", "    return buffer + %d;", "}", "",
    };
    for (int i = 0; i < 250000; ++i) {
        std::fprintf(out, shapes[i % 12], i);
        std::fputc('\n', out);
    }
    std::fclose(out);
    path = name;
    return path;
}

static void remove_bench_file() { std::remove(bench_file().c_str()); }

static void load_in_mode(benchmark::State& state, uint32_t flags, int load_tab_size) {
    reset_config();
    LoadTabSize = load_tab_size;
    const std::string& path = bench_file();
    static bool cleanup = (std::atexit(remove_bench_file), true);
    (void)cleanup;
    for (auto _ : state) {
        if (load_file(path.c_str(), flags) != 0) {
            state.SkipWithError("load failed");
            break;
        }
        state.PauseTiming();
        free_all_buffers();
        state.ResumeTiming();
    }
    long bytes = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

static void BM_LoadText(benchmark::State& state) { load_in_mode(state, OPEN_TEXT, 8); }
static void BM_LoadTextKeepTabs(benchmark::State& state) { load_in_mode(state, OPEN_TEXT, 0); }
static void BM_LoadBinary(benchmark::State& state) { load_in_mode(state, OPEN_BINARY, 8); }
static void BM_LoadHex(benchmark::State& state) { load_in_mode(state, OPEN_HEX, 8); }

BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTextKeepTabs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadHex)->Unit(benchmark::kMillisecond);
