// Global state of the command loop.
#pragma once
#include <string>

#include "term/keys.h"

extern std::string program_path;
extern char syntax_fallback_name[88];
extern char browse_text[80];
extern int start_line;
extern unsigned open_flags;
extern int repeat_count;
extern int repeat_command;
extern KeyCode repeat_key;
extern int last_command;
extern int exit_status;
// The user let unsaved changes to a file go (Quit or Close answered yes): the
// editor then ends with status 1, as a caller such as git expects.
extern bool changes_abandoned;
// The process ends when the editor does (false in the tests, which run the
// editor again and again): the buffers that quitting closes are then left to
// the system, which takes their memory back at once at the exit, instead of
// being freed line by line.
extern bool exit_follows_editor;

int editor_main(int argc, char** argv);
void main_loop(int start_line, const char* browse_text);
void release_all();
void reset_loop_state();
// The command-line help: a leading newline, the title line, a blank line, the options.
const char* usage_text();
