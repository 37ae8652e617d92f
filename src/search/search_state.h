// What search, replace, file grep and browse keep between and during commands.
#pragma once
#include <string>
#include <vector>

#include "model/buffer.h"

struct Line;

constexpr int SEARCH_TEXT_SIZE = 80;  // search strings: 79 characters
constexpr int PROMPT_TEXT_SIZE = 61;  // replacement, file spec and browse prompts: 60
constexpr int POSITION_SLOTS = 80;

struct SearchPosition {
    Line* line = nullptr;
    int index = 0;
};

struct SearchState {
    char previous[SEARCH_TEXT_SIZE] = "";
    char replacement[PROMPT_TEXT_SIZE] = "";
    char grep_spec[PROMPT_TEXT_SIZE] = "";

    // Slots 1..80; top 0 is empty. Lines stay valid for one search: a file
    // switch empties the stack before any line of the old file could go away.
    SearchPosition positions[POSITION_SLOTS + 1];
    int top = 0;

    // The grep list: the files of the wildcard expansion, the current entry,
    // and whether the grep loaded that entry's buffer itself.
    std::vector<std::string> grep_files;
    int grep_current = -1;
    Buffer* grep_buffer = nullptr;
    bool grep_loaded = false;

    // The place browse_step went to last; empty name = none.
    char visited_name[MAX_PATH_LEN + 1] = "";
    long visited_line = 0;
};

extern SearchState search_state;

// Copies at most size - 1 bytes of text and the terminator.
void copy_bounded(char* out, const char* text, int size);

// Tests: everything back to the start-up state.
void reset_search_state();

// The position stack.
void clear_positions();
// Pushes the cursor of the current buffer (in keyword mode only into an empty stack).
void push_position();
