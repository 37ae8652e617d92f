// Reformatting long paragraphs: one 32000-byte line broken into lines, and
// many short lines filled up to the wrap column.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "config/config.h"
#include "display/text_window.h"
#include "edit/wordwrap.h"
#include "model/buffer.h"
#include "model/undo.h"
#include "term/screen.h"

namespace {

// Starts by freeing the previous buffers, so a benchmark can call it on each iteration without
// piling them up.
Buffer* paragraph(const std::string& line_text, int lines) {
    free_all_buffers();
    reset_config();
    screen.width = 80;
    screen.height = 40;
    display_setup();
    Buffer* buffer = new_buffer("bench.txt", 0);
    Line* previous = nullptr;
    for (int i = 0; i < lines; ++i) {
        // A new buffer already has a first line, which is resized to take the text; later lines
        // are allocated at the right size.
        Line* line = previous ? new_line(static_cast<int>(line_text.size())) : buffer->first_line;
        if (!previous) resize_line(line, static_cast<int>(line_text.size()));
        std::memcpy(line->text, line_text.data(), line_text.size());
        line->length = static_cast<uint16_t>(line_text.size());
        if (previous) {
            previous->link_next(line);
            line->set_display_prev(previous);
        }
        previous = line;
    }
    insert_buffer_first(buffer);
    buffer->wrap_column = 77;
    return buffer;
}

void BreakLongLine(benchmark::State& state) {
    std::string text;
    while (text.size() + 5 < 32000) text += "word ";
    // The loop stops at 31995 bytes, so the line ends up 31998 bytes long, within the uint16_t
    // length field.
    text += "end";
    for (auto _ : state) {
        // reformat changes the buffer, so each iteration needs a fresh paragraph, built while the
        // timer is paused.
        state.PauseTiming();
        Buffer* buffer = paragraph(text, 1);
        buffer->undo = new_undo_group(buffer->undo);
        state.ResumeTiming();
        reformat(3);
        benchmark::DoNotOptimize(buffer->first_line->next());
    }
    free_all_buffers();
}
BENCHMARK(BreakLongLine)->Unit(benchmark::kMillisecond);

void FillShortLines(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // 2000 lines of 6 bytes, 12000 bytes in all, each far short of column 77.
        Buffer* buffer = paragraph("ab cd ", 2000);
        buffer->undo = new_undo_group(buffer->undo);
        state.ResumeTiming();
        reformat(3);
        benchmark::DoNotOptimize(buffer->first_line->next());
    }
    // Frees the last iteration's buffer; paragraph freed the earlier ones.
    free_all_buffers();
}
BENCHMARK(FillShortLines)->Unit(benchmark::kMillisecond);

}  // namespace
