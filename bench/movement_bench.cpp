// Jumps across a 2.5-million-line buffer: the cost of one walk of the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "display/text_window.h"
#include "edit/movement.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "term/screen.h"

namespace {

constexpr int LINE_COUNT = 2'500'000;

// Built on the first call and shared by both benchmarks. The pointer is kept, so nothing may free
// the buffer between them.
Buffer* big_buffer() {
    static Buffer* buffer = [] {
        reset_config();
        screen.width = 80;
        screen.height = 40;
        display_setup();
        Buffer* b = new_buffer("big.txt", 0);
        Line* previous = b->first_line;
        char text[32];
        for (int i = 2; i <= LINE_COUNT; ++i) {
            int n = std::snprintf(text, sizeof text, "line %d", i);
            Line* line = new_line(n);
            std::memcpy(line->text, text, n);
            previous->link_next(line);
            line->set_display_prev(previous);
            previous = line;
        }
        insert_buffer_first(b);
        return b;
    }();
    return buffer;
}

// One iteration is two jumps, to the end and back, which leaves the cursor where the next one
// needs it.
void end_of_file_and_back(benchmark::State& state) {
    Buffer* buffer = big_buffer();
    cmd_start_of_file(0);
    for (auto _ : state) {
        cmd_end_of_file(0);
        benchmark::DoNotOptimize(buffer->cursor_line);
        cmd_start_of_file(0);
    }
}
BENCHMARK(end_of_file_and_back)->Unit(benchmark::kMillisecond);

void goto_line_2000000(benchmark::State& state) {
    Buffer* buffer = big_buffer();
    for (auto _ : state) {
        // The way back is not timed, so each measured jump starts at the first line.
        state.PauseTiming();
        cmd_start_of_file(0);
        state.ResumeTiming();
        goto_line(2'000'000);
        benchmark::DoNotOptimize(buffer->cursor_line);
    }
    // The cursor still stands where the last jump left it, so one check after the loop is enough.
    if (cursor_line_number() != 2'000'000) state.SkipWithError("goto_line reached the wrong line");
}
BENCHMARK(goto_line_2000000)->Unit(benchmark::kMillisecond);

}  // namespace
