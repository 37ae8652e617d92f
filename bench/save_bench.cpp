// Saving a loaded 100 MB file (2.5 million C-like lines) under its own name:
// the encoding of every line, the writes and the fsync of save_buffer, as a
// Save runs them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "files/load_file.h"
#include "files/save_buffer.h"
#include "model/buffer.h"
#include "shaped_file.h"

namespace {

// At namespace scope, so that it outlives the handler that removes it at exit.
std::string saved_dir;

std::string& bench_dir() { return saved_dir; }

std::string bench_file() {
    if (!bench_dir().empty()) return bench_dir() + "/big.c";
    char name[] = "/tmp/vux-save-bench-XXXXXX";
    if (!mkdtemp(name)) return "";
    bench_dir() = name;
    std::string path = bench_dir() + "/big.c";
    return write_shaped_file(path, C_FUNCTION_SHAPES, 10, 2500000) ? path : "";
}

void remove_bench_files() {
    if (bench_dir().empty()) return;
    std::remove((bench_dir() + "/big.c").c_str());
    std::remove((bench_dir() + "/big.c.bak").c_str());
    rmdir(bench_dir().c_str());
}

void BM_SaveLargeFile(benchmark::State& state) {
    static bool loaded = [] {
        std::atexit(remove_bench_files);
        reset_config();
        std::string path = bench_file();
        return !path.empty() && load_file(path.c_str(), OPEN_TEXT) == 0;
    }();
    if (!loaded) {
        state.SkipWithError("load failed");
        return;
    }
    Buffer* buffer = current_buffer();
    for (auto _ : state) {
        buffer->flags |= BUF_MODIFIED;
        if (save_buffer(buffer) != 0) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 100000000);
}

}  // namespace

BENCHMARK(BM_SaveLargeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
