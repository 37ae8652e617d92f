// Loading 100 MB: the C-like ASCII file, and the mixed UTF-8 file whose
// encoding check finds every sequence valid.
#include <benchmark/benchmark.h>

#include "config/config.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "utf8_files.h"

namespace {

void load_100mb(benchmark::State& state, const std::string& path) {
    reset_config();
    for (auto _ : state) {
        if (load_file(path.c_str(), OPEN_TEXT) != 0) {
            state.SkipWithError("load failed");
            break;
        }
        state.PauseTiming();
        free_all_buffers();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_size(path));
}

void BM_Load100MB_AsciiC(benchmark::State& state) { load_100mb(state, ascii_c_file()); }
void BM_Load100MB_MixedUtf8(benchmark::State& state) { load_100mb(state, mixed_utf8_file()); }

}  // namespace

BENCHMARK(BM_Load100MB_AsciiC)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Load100MB_MixedUtf8)->Unit(benchmark::kMillisecond)->MinTime(2);
