// Running a tool: the command line expanded, files saved, the program started,
// then its messages shown or a filter's output pasted.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "files/file_manager.h"
#include "files/save_buffer.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "search/incremental_search.h"
#include "term/host.h"
#include "term/screen.h"
#include "tools/launch.h"
#include "tools/tool_def.h"
#include "tools/tool_run.h"
#include "ui/prompts.h"
#include "util/text.h"

char tool_parameter[TOOL_PARAMETER_SIZE + 1];
const char* const TOOL_MESSAGES_FILE = "_errors_";
const char* const FILTER_INPUT_FILE = "_in_";
const char* const FILTER_OUTPUT_FILE = "_out_";

void reset_tools() { tool_parameter[0] = 0; }

namespace {

// The echo scrolled the grid console fashion, so no row holds what the row
// cache remembers: every row is drawn afresh to its full width.
void redraw_all() {
    term_set_attr(static_cast<Attr>(NormCol));
    reset_all_rows();
    redraw_screen();
}

// The bottom row goes up one row, console fashion, so that what it showed
// (a save's "Writing" line) stays above what comes next.
void scroll_console() {
    if (!screen.exists || screen.height < 1) return;
    term_set_attr(PLAIN_ATTR);
    term_goto(0, screen.height - 1);
    term_newline();
}

// A quiet filter's echo just overwrites the bottom row; every other run
// scrolls after each file saved and after its echo.
bool console_scrolls(const ToolCommand& command) { return !(command.quiet && command.filter); }

// Every modified file, in list order; the number saved, or -1 after an error.
int save_modified_buffers(const ToolCommand& command) {
    int saved = 0;
    for (int i = 0; i < buffer_count; ++i) {
        Buffer* buffer = buffers[i];
        // The kill buffer and browser files are no files of the user's.
        if (!(buffer->flags & BUF_MODIFIED) || (buffer->flags & (BUF_KILL | BUF_ERRORS))) continue;
        if (save_buffer(buffer) != 0) return -1;
        if (console_scrolls(command)) scroll_console();
        ++saved;
    }
    return saved;
}

// The command line on the bottom row, after one scroll when no file was saved,
// then one further row scrolled up unless it is a quiet filter's.
void echo(const ToolCommand& command, int saved) {
    if (!screen.exists || screen.height < 1) return;
    bool scrolls = console_scrolls(command);
    if (scrolls && saved == 0) scroll_console();
    term_set_attr(PLAIN_ATTR);
    term_goto(0, screen.height - 1);
    term_puts(command.text.c_str());
    term_clear_eol();
    if (scrolls) scroll_console();
    term_refresh();
}

}  // namespace

TokenSource current_token_source(const char* menu_name) {
    TokenSource source;
    Buffer* buffer = current_buffer();
    if (buffer) {
        source.file_name = buffer->name;
        source.read_only = buffer->flags & BUF_READONLY;
    }
    source.word = [] {
        char word[80] = "";
        if (current_buffer()) word_at_cursor(word);
        return std::string(word);
    };
    std::string title = menu_name;
    source.ask = [title](std::string& answer) {
        // A command line is UTF-8, whatever the current buffer holds.
        if (prompt_string(title.c_str(), tool_parameter, TOOL_PARAMETER_SIZE, is_any_char, true) == 27) return false;
        answer = tool_parameter;
        return true;
    };
    source.variable = [](const char* name) -> const char* { return std::getenv(name); };
    return source;
}

void run_tool(int slot) {
    if (slot < 0 || slot >= TOOL_COUNT) return;
    const char* text = tool_template(ToolText[slot]);
    if (!text || !*text) {
        alert("No command in tool definition");
        return;
    }
    ToolCommand command;
    switch (expand_template(text, current_token_source(tool_names[slot]), command)) {
        case ExpandResult::ok: break;
        case ExpandResult::cancelled: return;
        case ExpandResult::read_only: show_message_text("File is read-only", 1); return;
        case ExpandResult::too_long: alert("Command line too long"); return;
    }

    int saved = 0;
    if (command.filter) {
        if (!write_filter_input()) {
            redraw_all();
            return;
        }
        if (console_scrolls(command)) scroll_console();
        ++saved;
    }
    if (!command.no_save) {
        int count = save_modified_buffers(command);
        if (count < 0) {
            redraw_all();
            return;
        }
        saved += count;
    }
    echo(command, saved);

    unlink(TOOL_MESSAGES_FILE);
    // "_out_" is vux's own: whatever has the name (a planted symlink) goes, and
    // the tool's output goes to a new file.
    if (command.filter) unlink(FILTER_OUTPUT_FILE);
    int exit_code = launch_and_wait(command.spec);
    bool messages = file_has_bytes(TOOL_MESSAGES_FILE);
    if (exit_code == LAUNCH_FAILED && launch_file_error) alert(error_text_for(launch_file_error));
    else if (!messages && exit_code != 0) message_box("\nExit code %d", exit_code);
    redraw_all();

    if (messages) {
        show_tool_messages(exit_code);
    } else {
        if (command.filter && exit_code == 0 && file_has_bytes(FILTER_OUTPUT_FILE)) {
            paste_filter_output();
            redraw_all();
        }
        check_changed_files();
    }
    if (command.filter) {
        unlink(FILTER_INPUT_FILE);
        unlink(FILTER_OUTPUT_FILE);
    }
    unlink(TOOL_MESSAGES_FILE);
    errno = 0;
}

void cmd_tool(int index) { run_tool(index); }
