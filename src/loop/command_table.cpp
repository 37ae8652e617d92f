/*
 * Maps each command number to its handler, flags, availability test and display text, and answers
 * questions about a command by looking up its row. A row's position is the command number, so the
 * table, the CommandNumber enum and command_list_order have to agree. The small predicates in the
 * unnamed namespace are stored in the rows as checks, and command_available runs them at the
 * moment of asking, so the answer follows the current buffer, selection and clipboard. The three
 * lookup functions test the number against the table bounds before they index it.
 */
#include <cstring>

#include "edit/selection.h"
#include "edit/typing.h"
#include "files/file_manager.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "model/undo.h"
#include "term/host.h"
#include "util/text.h"

// Static storage starts zeroed, so a name reads as "" until something fills it; each has room for
// 79 characters and the terminator. The table rows point into this array, so new text shows up
// through command_name without touching the table.
char tool_names[16][80];

namespace {

// A handler receives just a key, so the tool index is fixed at compile time: each index gives a
// separate function whose address fits Command::handler. run_tool<3> ignores its key and calls
// cmd_tool(3).
template <int I>
void run_tool(KeyCode) {
    cmd_tool(I);
}

bool word_under_cursor() {
    Buffer* b = current_buffer();
    if (!b || !b->cursor_line) return false;
    // The length test has to come first, because the cursor can stand where the line has no
    // character to classify. With length 5, index 4 is looked at and index 5 gives false.
    return b->cursor_index < b->cursor_line->length && word_char_at(b->cursor_line, b->cursor_index);
}

bool line_has_text() {
    Buffer* b = current_buffer();
    // A line of indentation alone counts as blank: length 4 with an indent of 4 gives false,
    // length 5 with the same indent gives true.
    return b && b->cursor_line && indent_length(b->cursor_line) < b->cursor_line->length;
}

bool selection_or_line_text() { return has_selection() || line_has_text(); }

bool file_name_under_cursor() {
    if (!current_buffer()) return false;
    // Zero-filled so that the test of name[0] reads a defined value, and gives false, even if
    // name_under_cursor writes nothing.
    char name[MAX_PATH_LEN + 1] = {};
    name_under_cursor(name);
    return name[0] != 0;
}

bool kill_buffer_has_text() {
    for (int i = 0; i < buffer_count; ++i) {
        Buffer* b = buffers[i];
        // The first buffer flagged BUF_KILL decides and the search ends there. A second line
        // counts as text even if both lines are empty, since the line break can be pasted too.
        if (b->flags & BUF_KILL) return b->first_line->next() || b->first_line->length;
    }
    return false;
}

bool brace_under_cursor() {
    Buffer* b = current_buffer();
    if (!b || !b->cursor_line) return false;
    // Past the end of the line a space stands in for the character; it matches no brace, and text
    // is not read beyond length.
    int c = b->cursor_index < b->cursor_line->length ? b->cursor_line->text[b->cursor_index] : ' ';
    // strchr also finds the terminating zero of the string it searches, so without the second test
    // a zero byte in the text would count as a brace.
    return std::strchr("()[]{}<>", c) != nullptr && c != 0;
}

// The flagged buffer need not be the current one; one anywhere among the open buffers is enough.
bool browser_file_open() {
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i]->flags & BUF_ERRORS) return true;
    return false;
}

// Walks from the given record towards older ones, so empty groups at the front do not hide a real
// change behind them. Two empty groups followed by a filled one give true at the third step; a
// null list gives false.
bool list_has_change(const UndoRecord* list) {
    for (; list; list = list->older)
        if (!undo_group_empty(list)) return true;
    return false;
}

// The buffer is tested before its list is read, so with no buffer open both undo and redo report
// nothing to do.
bool undo_has_change() { return current_buffer() && list_has_change(current_buffer()->undo); }
bool redo_has_change() { return current_buffer() && list_has_change(current_buffer()->redo); }
bool clipboard_check() { return clipboard_has_text(); }

// Short aliases that keep the rows below readable. They are combined with OR: CHG | REP | CLR is
// 0x01 + 0x02 + 0x08 = 0x0B.
constexpr uint32_t CHG = CMD_CHANGES, REP = CMD_REPEATABLE, MOV = CMD_MOVES, CLR = CMD_CLEARS_SELECTION,
                   PTR = CMD_AT_POINTER, PTRS = CMD_AT_POINTER_UNLESS_SELECTION;

}  // namespace

// TOOL(0) must directly follow row 36, so that tool i lands on command 37 + i. The null check
// leaves tools available whether or not a name has been set.
#define TOOL(i) {run_tool<i>, 0, nullptr, tool_names[i], "Run external tool"}

// Inserting or removing a row renumbers those after it, so the enum and command_list_order must
// change with it. One row too many fails to compile, but one too few compiles and leaves a zeroed
// last entry with a null handler and name.
Command command_table[COMMAND_COUNT] = {
    {cmd_insert_char, CHG | REP, nullptr, "Nothing", "Don't do anything"},
    {cmd_open, PTR, file_name_under_cursor, "Open", "Open a file, or switch to it if it is already open"},
    {cmd_close, 0, nullptr, "Close", "Close the current file"},
    {cmd_write, 0, nullptr, "Write", "Write the current file to disk"},
    {cmd_print, 0, nullptr, "Print", "Print the current file"},
    {cmd_view_files, 0, nullptr, "View files", "View a list of all open files"},
    {cmd_next_file, 0, nullptr, "Next file", "Switch to the next open file"},
    {cmd_quit, 0, nullptr, "Quit", "Quit from VUX"},
    {cmd_save_and_quit, 0, nullptr, "Save and quit", "Save all modified files and quit from VUX"},
    {cmd_undo, CHG | REP | CLR, undo_has_change, "Undo", "Undo the last action"},
    {cmd_redo, CHG | REP | CLR, redo_has_change, "Redo", "Redo the last action"},
    {cmd_cut, CHG | REP, has_selection, "Cut", "Cut the selected text (deletes a line if no selection)"},
    {cmd_copy, 0, has_selection, "Copy", "Copy the selected text"},
    {cmd_paste, CHG | REP | PTRS, kill_buffer_has_text, "Paste", "Paste text back into the file"},
    {cmd_lower_case, CHG | REP | CLR | PTR, word_under_cursor, "Lower case",
     "Convert the word under the cursor to lower case"},
    {cmd_upper_case, CHG | REP | CLR | PTR, word_under_cursor, "Upper case",
     "Convert the word under the cursor to upper case"},
    {cmd_binary_char, CHG | PTR, nullptr, "Binary char", "Insert an extended ascii or hex character"},
    {cmd_transpose, CHG | REP | CLR | PTR, nullptr, "Transpose", "Swap the two characters under the cursor"},
    {cmd_auto_indent, 0, nullptr, "Auto indent", "Toggle automatic indentation on or off"},
    {cmd_wordwrap, 0, nullptr, "Wordwrap", "Set the wordwrap column (0 for no wordwrap)"},
    {cmd_reformat, CHG | REP | CLR | PTR, line_has_text, "Reformat",
     "Reformat the current line (does nothing if wordwrap is off)"},
    {cmd_info_display, PTR, nullptr, "Info display", "Display information about the file and cursor position"},
    {cmd_goto_line, 0, nullptr, "Goto line", "Go to a specified line number"},
    {cmd_remember_position, PTR, nullptr, "Remember position", "Remember the current file and cursor position"},
    {cmd_last_position, 0, position_remembered, "Last position", "Go back to a previously remembered position"},
    {cmd_match_brace, PTR, brace_under_cursor, "Match brace", "Find the brace matching the one under the cursor"},
    {cmd_search, 0, nullptr, "Search/replace", "Search (once in a search, press ctrl+R to replace)"},
    {cmd_file_grep, CLR, nullptr, "File grep", "Search/replace through multiple files"},
    {cmd_browse, CLR | PTR, word_under_cursor, "Browse", "Browse for all occurrences of the word under the cursor"},
    {cmd_next_browse, REP | CLR, browser_file_open, "Next (browse)",
     "Go to the next browse occurrence or compiler error"},
    {cmd_previous_browse, REP | CLR, browser_file_open, "Previous (browse)",
     "Go to the previous browse occurrence or compiler error"},
    {cmd_fold, PTRS, selection_or_line_text, "Fold", "Make or remove a fold"},
    {cmd_expand_collapse, CLR, nullptr, "Expand/collapse", "Expand or collapse all folds in the file"},
    {cmd_macro_record, 0, nullptr, "Macro record", "Start recording a macro"},
    {cmd_stop_recording, 0, nullptr, "Stop recording", "Stop recording a macro"},
    {cmd_play_macro, REP, nullptr, "Play macro", "Play macro"},
    {cmd_repeat_command, 0, nullptr, "Repeat command", "Repeat the last command several times"},
    TOOL(0), TOOL(1), TOOL(2), TOOL(3), TOOL(4), TOOL(5), TOOL(6), TOOL(7),
    TOOL(8), TOOL(9), TOOL(10), TOOL(11), TOOL(12), TOOL(13), TOOL(14), TOOL(15),
    {cmd_screen_height, 0, nullptr, "", ""},
    {cmd_search_mode, 0, nullptr, "Search mode", "Alter the search mode"},
    {cmd_tab_size, 0, nullptr, "Tab size", "Alter the tab size"},
    {cmd_options, 0, nullptr, "Options", "Configure VUX"},
    {cmd_colors, 0, nullptr, "Colors", "Alter the display colors"},
    {cmd_key_mapping, 0, nullptr, "Key mapping", "Map control keys to functions"},
    {cmd_save_config, 0, nullptr, "Save config", "Save the current configuration"},
    {cmd_help, 0, nullptr, "HELP!", "Display the help file"},
    {cmd_relax, 0, nullptr, "Relax...", "Play tetris"},
    {cmd_about, 0, nullptr, "About VUX", "Display the about box"},
    {cmd_mark_block, PTR, nullptr, "Mark block", "Start marking a block"},
    {cmd_select_word, PTR, word_under_cursor, "Select word", "Select the word under the cursor"},
    {cmd_insert_mode, 0, nullptr, "Insert mode", "Toggle insert mode on or off"},
    {cmd_delete_previous, CHG | REP | PTR, nullptr, "Delete previous", "Delete the previous character, or block unindent"},
    {cmd_delete_next, CHG | REP | PTR, nullptr, "Delete next", "Delete the next character"},
    {cmd_delete_word, CHG | REP | PTR, nullptr, "Delete word", "Delete a word"},
    {cmd_emacs_kill, CHG | REP | PTR, nullptr, "Emacs kill", "Emacs-style 'kill' action"},
    {cmd_insert_cr, CHG | REP | PTR, nullptr, "Insert <cr>", "Insert a carriage return"},
    {cmd_insert_tab, CHG | REP | PTR, nullptr, "Insert <tab>", "Insert a tab, or block indent"},
    {cmd_left_char, REP | MOV, nullptr, "Left character", "Move left"},
    {cmd_right_char, REP | MOV, nullptr, "Right character", "Move right"},
    {cmd_left_word, REP | MOV, nullptr, "Left word", "Move a word to the left"},
    {cmd_right_word, REP | MOV, nullptr, "Right word", "Move a word to the right"},
    {cmd_start_of_line, REP | MOV, nullptr, "Start of line", "Go to the start of the line"},
    {cmd_end_of_line, REP | MOV, nullptr, "End of line", "Go to the end of the line"},
    {cmd_up_line, REP | MOV, nullptr, "Up a line", "Go up a line"},
    {cmd_down_line, REP | MOV, nullptr, "Down a line", "Go down a line"},
    {cmd_up_screen, REP | MOV, nullptr, "Up a screen", "Go up a screen"},
    {cmd_down_screen, REP | MOV, nullptr, "Down a screen", "Go down a screen"},
    {cmd_start_of_file, REP | MOV, nullptr, "Start of file", "Go to the start of the file"},
    {cmd_end_of_file, REP | MOV, nullptr, "End of file", "Go to the end of the file"},
    {cmd_clipboard_cut, CHG, has_selection, "", ""},
    {cmd_clipboard_copy, 0, has_selection, "Clipboard Copy", "Copy text to the Windows clipboard"},
    {cmd_clipboard_paste, CHG | REP | PTRS, clipboard_check, "Clipboard Paste",
     "Paste text from the Windows clipboard"},
};

#undef TOOL

const CommandId command_list_order[COMMAND_LIST_SIZE] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 85, 86, 14, 15, 16, 17, 18, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41,
    42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
};

// Command 0 is refused here although it has a row, while command_name accepts it.
bool command_available(CommandId id) {
    if (id <= 0 || id >= COMMAND_COUNT) return false;
    bool (*check)() = command_table[id].check;
    // A null check means the command has no condition, so it must be ruled out before the call.
    return !check || check();
}

bool command_at_pointer(CommandId id) {
    if (id <= 0 || id >= COMMAND_COUNT) return false;
    uint32_t flags = command_table[id].flags;
    if (flags & CMD_AT_POINTER) return true;
    // Reached when CMD_AT_POINTER is not set. C_PASTE therefore gives true without a selection and
    // false with one, while C_LOWER_CASE gives true either way.
    return (flags & CMD_AT_POINTER_UNLESS_SELECTION) && !has_selection();
}

// The result points into the table's own strings, or into tool_names for 37-52, so the caller must
// not free it. An id out of range gives "" instead of null.
const char* command_name(CommandId id) {
    if (id < 0 || id >= COMMAND_COUNT) return "";
    return command_table[id].name;
}
