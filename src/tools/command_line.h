// Expanding a tool's template into the command line and the words to run.
#pragma once
#include <functional>
#include <string>

#include "tools/words.h"

constexpr int COMMAND_LINE_SIZE = 160;
constexpr int TOOL_PARAMETER_SIZE = 60;

// Where the tokens take their values from.
struct TokenSource {
    std::string file_name;   // %f
    bool read_only = false;  // %N and %n refuse a read-only buffer
    // %w: the word under the cursor, empty when there is none.
    std::function<std::string()> word;
    // %p, and %w without a word: false when cancelled.
    std::function<bool(std::string& answer)> ask;
    // %e: the value of a variable, null when it is not set.
    std::function<const char*(const char* name)> variable;
};

struct ToolCommand {
    // The command line as the template and its insertions make it, at most 160
    // characters (cut there when too_long), then " < _in_ > _out_" for %n.
    // Shown as the echo.
    std::string text;
    // What runs: the template split first, insertions inside their words; no
    // program when the words name none.
    LaunchSpec spec;
    bool quiet = false;    // %h
    bool no_save = false;  // %s
    bool filter = false;   // %N, %n
};

// too_long: the line would hold more than 160 characters; it is not run.
enum class ExpandResult { ok, cancelled, read_only, too_long };

// Expands the template (the part of a definition after the "|").
ExpandResult expand_template(const char* tool_template, const TokenSource& source, ToolCommand& command);
