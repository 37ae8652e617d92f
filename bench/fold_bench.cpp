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

namespace {

const std::string& bench_file() {
    static std::string path;
    if (!path.empty()) return path;
    char name[] = "/tmp/vux-fold-bench-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return path;
    std::FILE* out = fdopen(fd, "w");
    static const char* const shapes[] = {
        "static int next_value_%d(long state, int line)",
        "{",
        "    table->size = length(table, %d) + offset * width - height;",
        "    while (size > 0 && cursor->next() != NULL) {",
        "        count += column[result] * 0x%04x; /* cursor node, buffer state */",
        "",
        "        if (entry < %d) entry++;",
        "    }",
        "    return buffer + %d; /* length of the result in bytes */",
        "}",
    };
    for (int i = 0; i < 2500000; ++i) {
        std::fprintf(out, shapes[i % 10], i);
        std::fputc('\n', out);
    }
    std::fclose(out);
    path = name;
    return path;
}

void remove_bench_file() {
    if (!bench_file().empty()) std::remove(bench_file().c_str());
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
        std::atexit(remove_bench_file);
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
