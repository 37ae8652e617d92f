// Redrawing the text window on a 250 x 80 grid: the whole screen, and the rows
// a one-line cursor move leaves dirty.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench_screen.h"
#include "config/config.h"
#include "display/text_window.h"
#include "edit/selection.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "term/screen.h"

namespace {

constexpr int WIDTH = BENCH_WIDTH, HEIGHT = BENCH_HEIGHT, LINES = BENCH_LINES;

// Plain text (no syntax definition) on every row, some of it indented and
// some wider than the screen, shown from its first line.
Buffer* wide_screen() {
    return bench_screen("plain.txt", nullptr, [](int i) {
        std::string text(static_cast<size_t>(i % 4) * 4, ' ');
        while (text.size() < static_cast<size_t>(120 + (i * 37) % 200)) text += "word" + std::to_string(i) + ' ';
        return text;
    });
}

void full_redraw(benchmark::State& state) {
    wide_screen();
    for (auto _ : state) {
        mark_all_rows();
        redraw_screen();
        benchmark::DoNotOptimize(screen.rows[HEIGHT / 2][WIDTH / 2]);
    }
}
BENCHMARK(full_redraw)->Unit(benchmark::kMicrosecond);

// Down a line, redraw, up a line, redraw: two moves per iteration, in the
// middle of the window so that nothing scrolls.
void move_one_line(benchmark::State& state, bool selecting) {
    Buffer* buffer = wide_screen();
    for (int i = 0; i < HEIGHT / 2; ++i) cmd_down_line(0);
    if (selecting) mark_block();
    redraw_screen();
    for (auto _ : state) {
        cmd_down_line(0);
        redraw_screen();
        cmd_up_line(0);
        redraw_screen();
        benchmark::DoNotOptimize(buffer->cursor_line);
    }
}
BENCHMARK_CAPTURE(move_one_line, plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(move_one_line, extending_selection, true)->Unit(benchmark::kMicrosecond);

}  // namespace
