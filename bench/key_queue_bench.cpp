// The key queue: raw events in, KeyCodes out through the translation table and
// the keymap, on one thread and with the host pushing from another.
#include <benchmark/benchmark.h>

#include <thread>

#include "loop/keymap.h"
#include "term/input.h"

namespace {

constexpr int KEY_TOTAL = 100000;
constexpr int BATCH = 250;  // the queue holds 255 events

constexpr struct {
    int code, modifiers;
} raw_keys[] = {
    {'a', 0}, {'b', 0}, {0x13, MOD_CTRL}, {KEY_SPECIAL + VK_DOWN, 0}, {KEY_SPECIAL + VK_RIGHT, MOD_CTRL},
    {8, 0}, {KEY_SPECIAL + VK_ENTER, 0}, {'x', MOD_ALT}, {0x10, MOD_CTRL}, {KEY_SPECIAL + VK_F1 + 9, MOD_CTRL},
};
constexpr int RAW_KEYS = sizeof raw_keys / sizeof raw_keys[0];

void BM_KeyQueueTranslateAndLookUp(benchmark::State& state) {
    reset_input();
    free_keymap();
    install_default_keymap();
    long bound = 0;
    for (auto _ : state) {
        int next = 0;
        for (int done = 0; done < KEY_TOTAL; done += BATCH) {
            for (int i = 0; i < BATCH; ++i, next = (next + 1) % RAW_KEYS)
                term_push_key(raw_keys[next].code, raw_keys[next].modifiers);
            for (int i = 0; i < BATCH; ++i) bound += lookup_key(term_get_key()) >= 0;
        }
    }
    benchmark::DoNotOptimize(bound);
    state.counters["keys/s"] =
        benchmark::Counter(static_cast<double>(KEY_TOTAL) * state.iterations(), benchmark::Counter::kIsRate);
    free_keymap();
    reset_input();
}
BENCHMARK(BM_KeyQueueTranslateAndLookUp)->Unit(benchmark::kMillisecond);

// The host thread pushes as fast as the queue takes keys; the editor thread waits for each.
void BM_KeyQueueAcrossThreads(benchmark::State& state) {
    reset_input();
    free_keymap();
    install_default_keymap();
    long bound = 0;
    for (auto _ : state) {
        std::thread producer([] {
            for (int sent = 0; sent < KEY_TOTAL;) {
                if (queued_keys() >= BATCH) {
                    std::this_thread::yield();
                    continue;
                }
                term_push_key(raw_keys[sent % RAW_KEYS].code, raw_keys[sent % RAW_KEYS].modifiers);
                ++sent;
            }
        });
        for (int i = 0; i < KEY_TOTAL; ++i) bound += lookup_key(term_get_key()) >= 0;
        producer.join();
    }
    benchmark::DoNotOptimize(bound);
    state.counters["keys/s"] =
        benchmark::Counter(static_cast<double>(KEY_TOTAL) * state.iterations(), benchmark::Counter::kIsRate);
    free_keymap();
    reset_input();
}
BENCHMARK(BM_KeyQueueAcrossThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
