/*
 * Defines the variables that the command loop, the key reader and the macro commands share, and
 * puts them back to their starting values so that the editor can run again in the same process. It
 * also holds the command-line help text.
 */
#include "loop/loop_state.h"

#include <cstring>

std::string program_path;
char syntax_fallback_name[88];
char browse_text[80];
// Negative means no line was asked for, since 0 counts as a line number in main_loop.
int start_line = -1;
unsigned open_flags = 0;
int repeat_count = 0;
// No command has run yet: Repeat has nothing to run.
int repeat_command = -1;
KeyCode repeat_key = 0;
// A handler may set this to -2 to have dispatch record -1 in place of its own command.
int last_command = -1;
int exit_status = 0;
bool changes_abandoned = false;
bool exit_follows_editor = false;

// Leaves exit_follows_editor alone: it describes the process, and main sets it before the host
// runs.
void reset_loop_state() {
    program_path.clear();
    std::memset(syntax_fallback_name, 0, sizeof syntax_fallback_name);
    std::memset(browse_text, 0, sizeof browse_text);
    start_line = -1;
    open_flags = 0;
    repeat_count = 0;
    repeat_command = -1;
    repeat_key = 0;
    last_command = -1;
    exit_status = 0;
    changes_abandoned = false;
}

const char* usage_text() {
    return "\nVUX version 2.24\n\n"
           "Command line options:\n\n"
           "<file>  \t\tOpen <file> (the name may contain wildcards)\n"
           "-a      \t\tOpen next file in normal ascii mode\n"
           "-b      \t\tOpen next file in binary mode\n"
           "-e      \t\tUse next file as an error list\n"
           "-f      \t\tAutomatically fold the next file\n"
           "-g<line>\t\tGo to the specified line number\n"
           "-h      \t\tOpen next file in hex edit mode\n"
           "-i      \t\tOpen next file in autoindent mode\n"
           "-r      \t\tOpen next file in read-only mode\n"
           "-s<ext> \t\tSets the file extension for syntax highlighting\n"
           "-t<size>\t\tSet the tab size\n"
           "-w[col] \t\tOpen next file in wordwrap mode\n"
           "?<text> \t\tBrowse for the string <text>\n"
           "-<w>x<h>\tSet the window size\n"
           "-<w>+<h>\tSet the window location\n"
           "-?      \t\tDisplay this message\n\n"
           "For help on using VUX, press F1 from within the program\n\n";
}
