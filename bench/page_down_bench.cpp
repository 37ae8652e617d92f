// PageDown through a folded, highlighted C file (10 MB, 250000 lines) on a
// 120 x 40 grid: the command, the redraw of the fresh screen and the terminal
// frame that brings the terminal to it, with the bytes of each frame.
#include <benchmark/benchmark.h>

#include <string>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/highlight.h"
#include "display/text_window.h"
#include "edit/folding.h"
#include "edit/view.h"
#include "files/load_file.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "shaped_file.h"
#include "term/screen.h"
#include "term/tty/tty_writer.h"

namespace {

constexpr int WIDTH = 120, HEIGHT = 40;

// Functions as bench/gen_c_file.py writes them: padded with comments, a
// blank line between; folded, each shows as its header, its closing brace
// and the blank line.
const char* const FUNCTION[] = {
    "static int next_value_%d(long state, int line)",
    "{ /*...........................*/",
    "    table->size = length(table, %d);",
    "    while (size > 0) { /*...............*/",
    "        count += column[result] * 0x%04x;",
    "        /* cursor node state */ /*...*/",
    "    } /*.............................*/",
    " /*..................................*/",
    "    if (width < width->size) width++;",
    "    return buffer + %d; /*.......*/",
    "} /*.............................*/",
    "",
};

// The file loaded, folded and scanned for its comment states as the idle
// time leaves it, shown from its first line.
Buffer* folded_c_screen() {
    static const std::string path = temporary_shaped_file("page-down", FUNCTION, 12, 250000);
    reset_config();
    free_all_buffers();
    read_syntax_file_at(std::string(VUX_SOURCE_DATA) + "/vux.syn");
    term_close();
    term_set_initial_size(WIDTH, HEIGHT);
    term_open(HEIGHT);
    display_setup();
    reset_view_state();
    if (load_file(path.c_str(), OPEN_FOLD) != 0) return nullptr;
    finish_fold_pass();
    Buffer* buffer = current_buffer();
    buffer->syntax = choose_syntax("page_down.c", buffer);
    int state = 0;
    for (Line* line = buffer->first_line; line; line = line->next()) scan_line(line, state, buffer->syntax);
    mark_all_rows();
    redraw_screen();
    return buffer;
}

void page_down_folded_c(benchmark::State& state) {
    Buffer* buffer = folded_c_screen();
    if (!buffer || !buffer->syntax) {
        state.SkipWithError("no folded C buffer");
        return;
    }
    TtyWriter writer;
    writer.paint(screen.rows, WIDTH, HEIGHT, screen.caret_col, screen.caret_row, screen.caret);
    size_t bytes = 0;
    long frames = 0;
    for (auto _ : state) {
        if (!buffer->cursor_line->display_next()) cmd_start_of_file(0);
        else cmd_down_screen(0);
        redraw_screen();
        bytes += writer.paint(screen.rows, WIDTH, HEIGHT, screen.caret_col, screen.caret_row, screen.caret).size();
        ++frames;
    }
    state.counters["bytes"] = frames ? static_cast<double>(bytes) / frames : 0;
    free_all_buffers();
}
BENCHMARK(page_down_folded_c)->Unit(benchmark::kMicrosecond);

}  // namespace
