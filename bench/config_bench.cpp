// Reading vux.cfg and vux.syn that hold a great many lines: Keymap lines in
// descending key order (each a shift of the whole table if inserted one by
// one) and runs of "end" lines in vux.syn.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "config/syntax_def.h"
#include "loop/keymap.h"

namespace {

// A temporary directory that VUX_HOME names. The destructor deletes it with its files but leaves
// the variable set, so the object must outlive the loads that read from it.
struct ConfigHome {
    std::string dir;
    ConfigHome() {
        char name[] = "/tmp/vux-config-bench-XXXXXX";
        if (mkdtemp(name)) dir = name;
        setenv("VUX_HOME", dir.c_str(), 1);
    }
    ~ConfigHome() { std::filesystem::remove_all(dir); }
    void write(const char* name, const std::string& text) const {
        std::FILE* out = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!out) return;
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
};

void descending_keymap_lines(benchmark::State& state) {
    ConfigHome home;
    std::string text;
    // With an argument of 100000 the keys run from 165536 down to 65537, so each line belongs
    // before all those read earlier.
    for (long key = state.range(0); key > 0; --key) text += "Keymap=" + std::to_string(key + 0x10000) + ":3\r\n";
    home.write("vux.cfg", text);
    home.write("vux.syn", "");
    for (auto _ : state) {
        // Emptying the keymap on each pass makes every load insert all the keys again, instead of
        // meeting those of the pass before.
        reset_config();
        free_keymap();
        benchmark::DoNotOptimize(load_config());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    free_keymap();
    free_syntax_defs();
}
BENCHMARK(descending_keymap_lines)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void end_lines_in_syntax_file(benchmark::State& state) {
    ConfigHome home;
    std::string text = "files=c\nkeywords=int\n";
    for (long n = 0; n < state.range(0); ++n) text += "end\n";
    home.write("vux.syn", text);
    for (auto _ : state) {
        // This is inside the timed loop, so a pass also pays for freeing the definitions of the
        // one before.
        free_syntax_defs();
        benchmark::DoNotOptimize(read_syntax_file());
    }
    // The list left by the last pass is still there to be counted, as it is freed only afterwards.
    int count = 0;
    for (const SyntaxDef* def = syntax_defs; def; def = def->next) ++count;
    state.counters["definitions"] = count;
    free_syntax_defs();
}
BENCHMARK(end_lines_in_syntax_file)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
