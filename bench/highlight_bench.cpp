// Highlighting on a 250 x 80 grid: a full redraw of C text with keywords,
// numbers, strings, symbols and comments on every row, and the background
// scan of fresh lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench_screen.h"
#include "config/config.h"
#include "config/syntax_def.h"
#include "display/highlight.h"
#include "display/text_window.h"
#include "model/buffer.h"
#include "term/screen.h"

namespace {

constexpr int WIDTH = BENCH_WIDTH, HEIGHT = BENCH_HEIGHT, LINES = BENCH_LINES;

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

Buffer* c_screen() { return bench_screen("bench.c", &c_syntax(), c_text); }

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
        for (Line* line = buffer->first_line; line; line = line->next()) {
            line->comment_mark = -1;
            scan_line(line, comment, def);
        }
        benchmark::DoNotOptimize(comment);
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(scan_fresh_lines)->Unit(benchmark::kMicrosecond);

}  // namespace
