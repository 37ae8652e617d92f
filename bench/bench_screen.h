// A 250 x 80 grid showing a buffer of generated lines, for the display benchmarks.
#pragma once
#include <functional>
#include <string>

struct Buffer;
struct SyntaxDef;

constexpr int BENCH_WIDTH = 250, BENCH_HEIGHT = 80, BENCH_LINES = 2000;

// Opens the grid afresh, makes a current buffer of BENCH_LINES lines given by
// text(i), shows it from its first line and draws it once.
Buffer* bench_screen(const char* name, SyntaxDef* syntax, const std::function<std::string(int)>& text);
