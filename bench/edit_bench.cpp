// Typing into a long line and undoing a large deletion.
#include <benchmark/benchmark.h>

#include <cstring>

#include "config/config.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "model/undo.h"

namespace {

// Drops all existing buffers, so pointers from an earlier call are dead. The length must fit in 16
// bits.
Buffer* buffer_with_line(int length) {
    free_all_buffers();
    reset_config();
    Buffer* buffer = new_buffer("bench", 0);
    Line* line = buffer->first_line;
    resize_line(line, length);
    std::memset(line->text, 'x', length);
    line->length = static_cast<uint16_t>(length);
    insert_buffer_first(buffer);
    return buffer;
}

void TypeIntoLongLine(benchmark::State& state) {
    Buffer* buffer = buffer_with_line(32000);
    buffer->undo = new_undo_group(buffer->undo);
    for (auto _ : state) {
        buffer->cursor_index = 16000;
        insert_text(buffer, "a", 1, &buffer->undo);
        // The untimed deletion takes the typed character out again, so every insertion meets a
        // line of 32000 characters and not a growing one.
        state.PauseTiming();
        buffer->cursor_index = 16000;
        delete_chars(buffer, 1, nullptr);
        state.ResumeTiming();
    }
    free_all_buffers();
}
BENCHMARK(TypeIntoLongLine);

void UndoLargeDeletion(benchmark::State& state) {
    Buffer* buffer = buffer_with_line(32000);
    for (auto _ : state) {
        state.PauseTiming();
        buffer->cursor_index = 8000;
        buffer->undo = new_undo_group(buffer->undo);
        delete_chars(buffer, 16000, &buffer->undo);
        // The group is cut off from the older ones before the replay, so only this deletion is
        // undone: the line goes from 16000 characters back to 32000.
        UndoRecord* group = buffer->undo;
        buffer->undo = group->older;
        group->older = nullptr;
        state.ResumeTiming();
        buffer->redo = replay_group(group, buffer->redo);
        state.PauseTiming();
        // Dropping the redo records keeps the list from growing with each pass.
        free_undo_list(buffer->redo);
        buffer->redo = nullptr;
        state.ResumeTiming();
    }
    free_all_buffers();
}
BENCHMARK(UndoLargeDeletion);

}  // namespace
