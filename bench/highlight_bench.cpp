// Highlighting on a 250 x 80 grid: a full redraw of C text with keywords,
// numbers, strings, symbols and comments on every row, and the background
// scan of fresh lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/highlight.h"
#include "display/text_window.h"
#include "model/buffer.h"
#include "term/screen.h"

namespace {

constexpr int WIDTH = 250, HEIGHT = 80, LINES = 2000;

SyntaxDef& c_syntax() {
    static SyntaxDef def = [] {
        SyntaxDef d;
        std::strcpy(d.opencomment1, "/*");
        std::strcpy(d.closecomment1, "*/");
        std::strcpy(d.eolcomment1, "//");
        std::strcpy(d.hexmarker, "0x");
        d.string1 = '"';
        d.string2 = '\'';
        d.escape = '\\';
        d.case_sensitive = true;
        for (const char* s = "+-*/%=<>!&|^~?:;,.()[]{}"; *s; ++s) d.symbols[static_cast<unsigned char>(*s)] = true;
        add_keywords(&d, "auto break case char const continue default do double else enum extern float for goto");
        add_keywords(&d, "if inline int long register return short signed sizeof static struct switch typedef");
        add_keywords(&d, "union unsigned void volatile while #include #define #if #endif NULL");
        return d;
    }();
    return def;
}

// Line i of the text: C statements of several kinds, indented, some wider than the screen.
std::string c_text(int i) {
    static const char* const kinds[] = {
        "int count_%d = %d; /* running total */",
        "if (index < buffer->length && state != 0x%04x) return value + %d;",
        "printf(\"line %%d: \\\"%d\\\" of %d\\n\", index);  // say where we are",
        "for (unsigned i = 0; i < sizeof table / sizeof table[0]; ++i) entry[i] = (char)(%d + i * %d);",
        "/* a comment that opens here, id %d",
        "   and closes here %d */ static const long limit = %dL;",
    };
    char text[400];
    std::snprintf(text, sizeof text, kinds[i % 6], i, i * 7);
    std::string line(static_cast<size_t>(i % 3) * 4, ' ');
    line += text;
    if (i % 5 == 0)
        while (line.size() < 320) line += " total += offset[column] * 0x1F;";
    return line;
}

Buffer* c_screen() {
    reset_config();
    free_all_buffers();
    term_close();
    term_set_initial_size(WIDTH, HEIGHT);
    term_open(HEIGHT);
    display_setup();
    Buffer* buffer = new_buffer("bench.c", 0);
    buffer->syntax = &c_syntax();
    Line* previous = nullptr;
    for (int i = 0; i < LINES; ++i) {
        std::string text = c_text(i);
        Line* line = previous ? new_line(static_cast<int>(text.size())) : buffer->first_line;
        if (!previous) resize_line(line, static_cast<int>(text.size()));
        line->length = static_cast<uint16_t>(text.size());
        std::memcpy(line->text, text.data(), text.size());
        if (previous) {
            previous->next = previous->display_next = line;
            line->display_prev = previous;
        }
        previous = line;
    }
    insert_buffer_first(buffer);
    buffer->top_line = buffer->cursor_line = buffer->first_line;
    cursor_row = 0;
    mark_all_rows();
    redraw_screen();
    return buffer;
}

void full_redraw_highlighted(benchmark::State& state) {
    c_screen();
    for (auto _ : state) {
        mark_all_rows();
        redraw_screen();
        benchmark::DoNotOptimize(screen.rows[HEIGHT / 2][WIDTH / 2]);
    }
}
BENCHMARK(full_redraw_highlighted)->Unit(benchmark::kMicrosecond);

// Every line as if just changed, so each one is walked byte by byte.
void scan_fresh_lines(benchmark::State& state) {
    Buffer* buffer = c_screen();
    const SyntaxDef* def = buffer->syntax;
    for (auto _ : state) {
        int comment = 0;
        for (Line* line = buffer->first_line; line; line = line->next) {
            line->comment_mark = -1;
            scan_line(line, comment, def);
        }
        benchmark::DoNotOptimize(comment);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(scan_fresh_lines)->Unit(benchmark::kMicrosecond);

}  // namespace
