// The command table: every action a key, menu, popup or double click can run.
#pragma once
#include <cstdint>

#include "term/keys.h"

using CommandId = int;
// Sizes command_table and is the exclusive upper limit of a valid id. It must stay one more than
// the last enumerator, C_CLIPBOARD_PASTE, which is 86.
constexpr int COMMAND_COUNT = 87;

// Each value is a separate bit, so one row can carry several: the cursor movement rows hold
// CMD_REPEATABLE | CMD_MOVES, which is 0x06.
enum : uint32_t {
    CMD_CHANGES = 0x01,
    CMD_REPEATABLE = 0x02,
    CMD_MOVES = 0x04,
    CMD_CLEARS_SELECTION = 0x08,
    // command_at_pointer tests this bit first, so a row with both pointer bits would behave as if
    // it had this one alone.
    CMD_AT_POINTER = 0x10,
    CMD_AT_POINTER_UNLESS_SELECTION = 0x20,
};

// The table fills these fields by position, so a new or moved field means changing every row,
// including the TOOL macro.
struct Command {
    void (*handler)(KeyCode key);
    uint32_t flags;
    // Takes no argument, so a check has to work from global state such as the current buffer. Null
    // means there is no condition.
    bool (*check)();
    const char* name;         // menu name ("" for commands not in the command list)
    const char* description;  // one-line comment
};

extern Command command_table[COMMAND_COUNT];
// Names of commands 37-52 come from the tool definitions.
extern char tool_names[16][80];

// The command list of the menus and the command picker: 0-13, 85, 86, 14-52, 54-83.
constexpr int COMMAND_LIST_SIZE = 85;
// Holds each command number once except 53 and 84, whose names are empty: 87 - 2 = 85 entries.
extern const CommandId command_list_order[COMMAND_LIST_SIZE];

bool command_available(CommandId id);
bool command_at_pointer(CommandId id);
const char* command_name(CommandId id);

// The numbers are row indexes into command_table, so both must keep the same order. With CommandId
// as the underlying type, an enumerator passes to the lookup functions without a cast.
enum CommandNumber : CommandId {
    C_INSERT = 0, C_OPEN, C_CLOSE, C_WRITE, C_PRINT, C_VIEW_FILES, C_NEXT_FILE, C_QUIT,
    C_SAVE_AND_QUIT, C_UNDO, C_REDO, C_CUT, C_COPY, C_PASTE, C_LOWER_CASE, C_UPPER_CASE,
    C_BINARY_CHAR, C_TRANSPOSE, C_AUTO_INDENT, C_WORDWRAP, C_REFORMAT, C_INFO_DISPLAY,
    C_GOTO_LINE, C_REMEMBER_POSITION, C_LAST_POSITION, C_MATCH_BRACE, C_SEARCH, C_FILE_GREP,
    C_BROWSE, C_NEXT_BROWSE, C_PREVIOUS_BROWSE, C_FOLD, C_EXPAND_COLLAPSE, C_MACRO_RECORD,
    // The tools between the first and the last have no enumerator; they are reached by adding the
    // index, so C_TOOL_1 + 4 is 41, the row that runs cmd_tool(4).
    C_STOP_RECORDING, C_PLAY_MACRO, C_REPEAT_COMMAND, C_TOOL_1 = 37, C_TOOL_16 = 52,
    // The explicit 53 follows straight on from C_TOOL_16, and the names after it count up by one
    // to 86.
    C_SCREEN_HEIGHT = 53, C_SEARCH_MODE, C_TAB_SIZE, C_OPTIONS, C_COLORS, C_KEY_MAPPING,
    C_SAVE_CONFIG, C_HELP, C_RELAX, C_ABOUT, C_MARK_BLOCK, C_SELECT_WORD, C_INSERT_MODE,
    C_DELETE_PREVIOUS, C_DELETE_NEXT, C_DELETE_WORD, C_EMACS_KILL, C_INSERT_CR, C_INSERT_TAB,
    C_LEFT_CHAR, C_RIGHT_CHAR, C_LEFT_WORD, C_RIGHT_WORD, C_START_OF_LINE, C_END_OF_LINE,
    C_UP_LINE, C_DOWN_LINE, C_UP_SCREEN, C_DOWN_SCREEN, C_START_OF_FILE, C_END_OF_FILE,
    C_CLIPBOARD_CUT, C_CLIPBOARD_COPY, C_CLIPBOARD_PASTE,
};

// Handlers, defined by the subsystem that owns each command.
void cmd_insert_char(KeyCode key);
void cmd_open(KeyCode key);
void cmd_close(KeyCode key);
void cmd_write(KeyCode key);
void cmd_print(KeyCode key);
void cmd_view_files(KeyCode key);
void cmd_next_file(KeyCode key);
void cmd_quit(KeyCode key);
void cmd_save_and_quit(KeyCode key);
void cmd_undo(KeyCode key);
void cmd_redo(KeyCode key);
void cmd_cut(KeyCode key);
void cmd_copy(KeyCode key);
void cmd_paste(KeyCode key);
void cmd_lower_case(KeyCode key);
void cmd_upper_case(KeyCode key);
void cmd_binary_char(KeyCode key);
void cmd_transpose(KeyCode key);
void cmd_auto_indent(KeyCode key);
void cmd_wordwrap(KeyCode key);
void cmd_reformat(KeyCode key);
void cmd_info_display(KeyCode key);
void cmd_goto_line(KeyCode key);
void cmd_remember_position(KeyCode key);
void cmd_last_position(KeyCode key);
void cmd_match_brace(KeyCode key);
void cmd_search(KeyCode key);
void cmd_file_grep(KeyCode key);
void cmd_browse(KeyCode key);
void cmd_next_browse(KeyCode key);
void cmd_previous_browse(KeyCode key);
void cmd_fold(KeyCode key);
void cmd_expand_collapse(KeyCode key);
void cmd_macro_record(KeyCode key);
void cmd_stop_recording(KeyCode key);
void cmd_play_macro(KeyCode key);
void cmd_repeat_command(KeyCode key);
// Takes a tool index where the other handlers take a key, so it cannot sit in Command::handler
// itself; the table reaches it through run_tool<I>.
void cmd_tool(int index);  // 0-15, commands 37-52
// Command 53 has a table row with no check, so command_available accepts it although the command
// list leaves it out.
void cmd_screen_height(KeyCode key);
void cmd_search_mode(KeyCode key);
void cmd_tab_size(KeyCode key);
void cmd_options(KeyCode key);
void cmd_colors(KeyCode key);
void cmd_key_mapping(KeyCode key);
void cmd_save_config(KeyCode key);
void cmd_help(KeyCode key);
void cmd_relax(KeyCode key);
void cmd_about(KeyCode key);
void cmd_mark_block(KeyCode key);
void cmd_select_word(KeyCode key);
void cmd_insert_mode(KeyCode key);
void cmd_delete_previous(KeyCode key);
void cmd_delete_next(KeyCode key);
void cmd_delete_word(KeyCode key);
void cmd_emacs_kill(KeyCode key);
void cmd_insert_cr(KeyCode key);
void cmd_insert_tab(KeyCode key);
void cmd_left_char(KeyCode key);
void cmd_right_char(KeyCode key);
void cmd_left_word(KeyCode key);
void cmd_right_word(KeyCode key);
void cmd_start_of_line(KeyCode key);
void cmd_end_of_line(KeyCode key);
void cmd_up_line(KeyCode key);
void cmd_down_line(KeyCode key);
void cmd_up_screen(KeyCode key);
void cmd_down_screen(KeyCode key);
void cmd_start_of_file(KeyCode key);
void cmd_end_of_file(KeyCode key);
// Command 84 is also left out of the command list, and its check requires a selection.
void cmd_clipboard_cut(KeyCode key);
void cmd_clipboard_copy(KeyCode key);
void cmd_clipboard_paste(KeyCode key);
