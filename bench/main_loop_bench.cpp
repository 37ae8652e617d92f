// Keys through the key queue and the main loop's key path: read_key, then
// the keymap's binary search.
#include <benchmark/benchmark.h>

#include "loop/key_reader.h"
#include "loop/keymap.h"
#include "term/input.h"

namespace {

constexpr int KEY_TOTAL = 100000;
constexpr int BATCH = 200;  // the queue holds 255 events

// Typed text with some bound control and special keys among it.
constexpr struct {
    int code, modifiers;
} typed[] = {
    {'h', 0}, {'e', 0}, {'l', 0}, {'l', 0}, {'o', 0}, {' ', 0}, {0x13, MOD_CTRL},
    {KEY_SPECIAL + VK_DOWN, 0}, {KEY_SPECIAL + VK_RIGHT, MOD_CTRL}, {8, 0}, {KEY_SPECIAL + VK_ENTER, 0},
    {'x', MOD_ALT}, {0x1D, MOD_CTRL}, {KEY_SPECIAL + VK_F1 + 3, 0},
};
constexpr int TYPED = sizeof typed / sizeof typed[0];

void BM_KeysThroughMainLoopPath(benchmark::State& state) {
    reset_input();
    reset_key_reader();
    free_keymap();
    install_default_keymap();
    long bound = 0;
    for (auto _ : state) {
        int next = 0;
        for (int done = 0; done < KEY_TOTAL; done += BATCH) {
            for (int i = 0; i < BATCH; ++i, next = (next + 1) % TYPED)
                term_push_key(typed[next].code, typed[next].modifiers);
            for (int i = 0; i < BATCH; ++i) {
                KeyRead read = read_key();
                int command = lookup_key(read.key);
                bound += command >= 0 || (read.key & 0xFF) >= 32;
            }
        }
    }
    benchmark::DoNotOptimize(bound);
    state.counters["keys/s"] =
        benchmark::Counter(static_cast<double>(KEY_TOTAL) * state.iterations(), benchmark::Counter::kIsRate);
    free_keymap();
    reset_input();
}
BENCHMARK(BM_KeysThroughMainLoopPath)->Unit(benchmark::kMillisecond);

}  // namespace
