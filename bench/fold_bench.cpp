// The fold pass of a C file at load: every top-level block of a loaded 100 MB
// file (2.5 million lines of nested, indented blocks) folded by indentation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "edit/folding.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "shaped_file.h"

namespace {

const std::string& bench_file() {
    static const std::string path = temporary_shaped_file("fold-bench", C_FUNCTION_SHAPES, 10, 2500000);
    return path;
}

void unfold_everything(Buffer* buffer) {
    Line* previous = nullptr;
    for (Line* line = buffer->first_line; line; previous = line, line = line->next()) {
        line->set_display_prev(previous);
        line->set_display_next(line->next());
    }
}

void BM_FoldPassAtLoad(benchmark::State& state) {
    static bool loaded = [] {
        reset_config();
        return load_file(bench_file().c_str(), OPEN_TEXT) == 0;
    }();
    if (!loaded) {
        state.SkipWithError("load failed");
        return;
    }
    Buffer* buffer = current_buffer();
    for (auto _ : state) {
        fold_all();
        state.PauseTiming();
        unfold_everything(buffer);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2500000);
}

}  // namespace

BENCHMARK(BM_FoldPassAtLoad)->Unit(benchmark::kMillisecond);
