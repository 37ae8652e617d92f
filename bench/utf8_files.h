// 100 MB files for the UTF-8 benchmarks: C-like ASCII lines, and the same
// lines with a third of them in Cyrillic, CJK and emoji.
#pragma once
#include <string>

#include "shaped_file.h"

// The path of the generated file (made once per run, removed at exit).
const std::string& ascii_c_file();
const std::string& mixed_utf8_file();
