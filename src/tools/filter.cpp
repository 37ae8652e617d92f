// A tool as a filter: the selection goes out through "_in_", the output comes
// back through "_out_" and is pasted over the selection.
#include <cstring>

#include "edit/kill_buffer.h"
#include "edit/selection.h"
#include "files/file_manager.h"
#include "files/save_buffer.h"
#include "model/buffer.h"
#include "tools/tool_run.h"

bool write_filter_input() {
    if (has_selection()) copy_selection();
    else clear_kill_buffer(false);
    Buffer* kill = get_kill_buffer();
    if (!kill) return false;
    char name[sizeof kill->name];
    std::memcpy(name, kill->name, sizeof name);
    FileStamp stamp = kill->file_stamp;
    std::strcpy(kill->name, FILTER_INPUT_FILE);
    kill->file_stamp = FileStamp();  // whatever "_in_" is now gets replaced unasked
    int error = save_buffer(kill);
    std::memcpy(kill->name, name, sizeof name);
    kill->file_stamp = stamp;
    return error == 0;
}

void paste_filter_output() {
    clear_kill_buffer(true);
    if (open_file(FILTER_OUTPUT_FILE, 0) != 0) return;
    Buffer* output = current_buffer();
    if (buffer_count < 2) return;
    make_current(1);
    // The output goes in as the tool wrote it, whatever encoding its load found.
    output->flags = (output->flags & ~BUF_UTF8) | (current_buffer()->flags & BUF_UTF8) | BUF_KILL;
    paste();
    clear_kill_buffer(true);
}
