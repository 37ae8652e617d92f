// The pieces of a tool run, shared by the files of this folder.
#pragma once
#include "tools/command_line.h"

// The last answer to a %p or %w question, the default of the next one.
extern char tool_parameter[TOOL_PARAMETER_SIZE + 1];
// Tests: the parameter text emptied.
void reset_tools();

// The files of a run, in the current directory.
extern const char* const TOOL_MESSAGES_FILE;  // "_errors_"
extern const char* const FILTER_INPUT_FILE;   // "_in_"
extern const char* const FILTER_OUTPUT_FILE;  // "_out_"

// The token values for the current buffer; questions are titled with the menu name.
TokenSource current_token_source(const char* menu_name);

// Writes the selection (or nothing) to "_in_" through the kill buffer; false
// after an error that save_buffer has reported.
bool write_filter_input();
// Replaces the selection, or inserts at the cursor, the contents of "_out_".
void paste_filter_output();

// True when the file exists and holds at least one byte.
bool file_has_bytes(const char* name);
// Replaces every browser file by the "errors" buffer loaded from "_errors_",
// ends it with "Exit code N" and goes to the first message.
void show_tool_messages(int exit_code);

// The whole run of slot 0-15.
void run_tool(int slot);
