// The terminal host painting a whole 250 x 80 frame (after a resize or a tool): plain
// ASCII text against accented and CJK text, with the bytes each frame sends.
#include <benchmark/benchmark.h>

#include <vector>

#include "term/screen.h"
#include "term/tty/tty_writer.h"

namespace {

constexpr int WIDTH = 250, HEIGHT = 80;

using Rows = std::vector<std::vector<Cell>>;

Rows ascii_rows() {
    Rows rows(HEIGHT, std::vector<Cell>(WIDTH));
    for (int r = 0; r < HEIGHT; ++r)
        for (int c = 0; c < WIDTH; ++c) rows[r][c] = Cell{static_cast<uint32_t>('a' + (r + c) % 26), 0x07};
    return rows;
}

// Each row: half accented Latin, half CJK ideographs (two cells each).
Rows unicode_rows() {
    Rows rows(HEIGHT, std::vector<Cell>(WIDTH));
    for (int r = 0; r < HEIGHT; ++r) {
        int c = 0;
        for (; c < WIDTH / 2; ++c) rows[r][c] = Cell{CELL_CODE_POINT | (0xE0 + (r + c) % 30), 0x07};
        for (; c + 1 < WIDTH; c += 2) {
            rows[r][c] = Cell{CELL_CODE_POINT | (0x4E00 + (r * 131 + c) % 20000), 0x07};
            rows[r][c + 1] = Cell{CELL_WIDE_TAIL, 0x07};
        }
        if (c < WIDTH) rows[r][c] = Cell{' ', 0x07};
    }
    return rows;
}

void full_paint(benchmark::State& state, const Rows& rows) {
    TtyWriter writer;
    size_t bytes = 0;
    for (auto _ : state) {
        writer.invalidate();
        bytes = writer.paint(rows, WIDTH, HEIGHT, 0, 0, CaretMode::small).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(full_paint, ascii, ascii_rows())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(full_paint, accents_and_cjk, unicode_rows())->Unit(benchmark::kMicrosecond);

}  // namespace
