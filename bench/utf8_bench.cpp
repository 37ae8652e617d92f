// UTF-8 text: a full redraw of CJK and accented text and one of letters with
// combining marks, a cursor step and a typed character in a 32 000-byte UTF-8
// line, and a relaxed search for a missing word through 100 MB of mixed UTF-8
// beside the ASCII file.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_screen.h"
#include "config/config.h"
#include "display/text_window.h"
#include "edit/movement.h"
#include "edit/typing.h"
#include "files/load_file.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "model/undo.h"
#include "search/incremental_search.h"
#include "search/match.h"
#include "search/search_state.h"
#include "term/keys.h"
#include "term/screen.h"
#include "utf8_files.h"

namespace {

void full_redraw_of(benchmark::State& state, Buffer* buffer) {
    buffer->flags |= BUF_UTF8;
    for (auto _ : state) {
        mark_all_rows();
        redraw_screen();
        benchmark::DoNotOptimize(screen.rows[BENCH_HEIGHT / 2][BENCH_WIDTH / 2]);
    }
}

// Rows of CJK and accented words, wider than the screen like the plain redraw's.
void BM_Utf8FullRedrawCjkAndAccents(benchmark::State& state) {
    full_redraw_of(state, bench_screen("utf8.txt", nullptr, [](int i) {
        std::string text(static_cast<size_t>(i % 4) * 4, ' ');
        while (text.size() < static_cast<size_t>(180 + (i * 37) % 300))
            text += i % 2 ? "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE " : "caf\xC3\xA9 na\xC3\xAFve ";
        return text;
    }));
}
BENCHMARK(BM_Utf8FullRedrawCjkAndAccents)->Unit(benchmark::kMicrosecond);

// Rows of letters with combining marks that have no precomposed form (each
// cell shows a letter and its marks), between plain words.
void BM_Utf8FullRedrawCombiningMarks(benchmark::State& state) {
    full_redraw_of(state, bench_screen("marks.txt", nullptr, [](int i) {
        std::string text(static_cast<size_t>(i % 4) * 4, ' ');
        while (text.size() < static_cast<size_t>(180 + (i * 37) % 300))
            text += i % 2 ? "q\xCC\x83x a\xCC\xA3\xCC\x83" "b \xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7 " : "plain words ";
        return text;
    }));
}
BENCHMARK(BM_Utf8FullRedrawCombiningMarks)->Unit(benchmark::kMicrosecond);

// One line of 32 000 bytes: CJK with accented words between.
Buffer* long_utf8_line() {
    free_all_buffers();
    reset_config();
    std::string text;
    while (text.size() < 32000 - 16) text += "\xE6\x97\xA5\xE6\x9C\xAC caf\xC3\xA9 ";
    Buffer* buffer = new_buffer("long.txt", BUF_UTF8);
    Line* line = buffer->first_line;
    resize_line(line, static_cast<int>(text.size()));
    text.copy(line->chars(), text.size());
    line->length = static_cast<uint16_t>(text.size());
    insert_buffer_first(buffer);
    term_open(BENCH_HEIGHT);
    display_setup();
    return buffer;
}

void BM_Utf8CursorRightLeftInLongLine(benchmark::State& state) {
    Buffer* buffer = long_utf8_line();
    buffer->cursor_index = 16000 - 16000 % 14;  // a character start
    for (auto _ : state) {
        cmd_right_char(0);
        cmd_left_char(0);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    free_all_buffers();
}
BENCHMARK(BM_Utf8CursorRightLeftInLongLine)->Unit(benchmark::kMicrosecond);

void BM_Utf8TypeCharacterInLongLine(benchmark::State& state) {
    Buffer* buffer = long_utf8_line();
    int at = 16000 - 16000 % 14;
    buffer->undo = new_undo_group(buffer->undo);
    for (auto _ : state) {
        buffer->cursor_index = at;
        cmd_insert_char(KEY_UNICODE | 0x65E5);
        state.PauseTiming();
        buffer->cursor_index = at;
        delete_chars(buffer, 3, nullptr);
        state.ResumeTiming();
    }
    free_all_buffers();
}
BENCHMARK(BM_Utf8TypeCharacterInLongLine)->Unit(benchmark::kMicrosecond);

void relaxed_search(benchmark::State& state, const std::string& path) {
    free_all_buffers();
    reset_config();
    if (load_file(path.c_str(), OPEN_TEXT) != 0) {
        state.SkipWithError("load failed");
        return;
    }
    Buffer* buffer = current_buffer();
    SearchMode = SEARCH_RELAXED;
    reset_search_state();
    for (auto _ : state) {
        buffer->cursor_line = buffer->first_line;
        buffer->cursor_index = 0;
        benchmark::DoNotOptimize(find_forward("missing_name", false));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * file_size(path));
    free_all_buffers();
}

void BM_RelaxedSearch100MB_AsciiC(benchmark::State& state) { relaxed_search(state, ascii_c_file()); }
void BM_RelaxedSearch100MB_MixedUtf8(benchmark::State& state) { relaxed_search(state, mixed_utf8_file()); }
BENCHMARK(BM_RelaxedSearch100MB_AsciiC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelaxedSearch100MB_MixedUtf8)->Unit(benchmark::kMillisecond);

}  // namespace
