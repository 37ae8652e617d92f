// Files changed on disk by other programs: read-only state and reloading.
#include <cstdio>
#include <string>

#include "config/config.h"
#include "display/text_window.h"
#include "files/file_access.h"
#include "files/file_manager.h"
#include "model/buffer.h"
#include "ui/confirm.h"

namespace {

// Loads the file again beside the old buffer, which goes only once the new
// copy is in: a file that has become unreadable keeps its buffer.
// The new copy is loaded in the old one's mode (text too: a name on the
// binary or hex lists opened as text stays text) and keeps its edit modes.
bool reload(Buffer* old) {
    std::string name = old->name;
    uint32_t mode = old->flags & (BUF_BINARY | BUF_HEX | BUF_LOCKED);
    if (!(mode & (BUF_BINARY | BUF_HEX))) mode |= OPEN_TEXT;
    int count = buffer_count;
    old->name[0] = 0;  // so that the open does not find the old copy
    int error = open_file(name.c_str(), mode);
    if (error != 0 || buffer_count != count + 1) {
        std::snprintf(old->name, sizeof old->name, "%s", name.c_str());
        return false;
    }
    Buffer* copy = current_buffer();
    constexpr uint32_t EDIT_MODES = BUF_AUTOINDENT | BUF_OVERWRITE;
    copy->flags = (copy->flags & ~EDIT_MODES) | (old->flags & EDIT_MODES);
    copy->wrap_column = old->wrap_column;
    remove_buffer(buffer_index(old));
    free_buffer(old);
    display_buffer_changed();
    redraw_screen();
    return true;
}

// One walk over the list; true when it reloaded anything.
bool walk_buffers() {
    bool reloaded = false;
    for (int i = 0; i < buffer_count; ++i) {
        Buffer* buffer = buffers[i];
        // Only loaded files have full paths; "kill", "errors" and "browse" are no file names.
        if (buffer->name[0] != '/' || !file_exists(buffer->name)) continue;
        if (!(buffer->flags & BUF_LOCKED)) {
            if (file_writable(buffer->name)) buffer->flags &= ~BUF_READONLY;
            else buffer->flags |= BUF_READONLY;
        }
        // Any change counts: a time within the same second, another size, or
        // another file put in its place.
        FileStamp now = file_stamp(buffer->name);
        if (!buffer->file_stamp.known() || buffer->file_stamp == now) continue;
        // Declined or failed: asked again only after the next change.
        if (!confirm("File Changed", "Reload ", buffer->name) || !reload(buffer)) {
            buffer->file_stamp = now;
            continue;
        }
        // The new copy went to the front, so the next buffer is still at i + 1.
        reloaded = true;
    }
    return reloaded;
}

}  // namespace

bool check_changed_files() {
    if (!CheckFiles) return false;
    bool any = false;
    while (walk_buffers()) any = true;
    return any;
}
