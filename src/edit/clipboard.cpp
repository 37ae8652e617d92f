#include "edit/clipboard.h"

#include "display/message_line.h"
#include "edit/kill_buffer.h"
#include "edit/selection.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "term/host.h"
#include "ui/prompts.h"

namespace {

constexpr size_t CLIPBOARD_STEP = 64 * 1024;

void say(const char* text) { show_message_text(text, 1); }

}  // namespace

std::string kill_text_for_clipboard(const Buffer* kill) {
    std::string text;
    for (const Line* line = kill->first_line; line; line = line->next()) {
        size_t wanted = text.size() + line->length + 2;
        if (wanted > text.capacity()) text.reserve((wanted / CLIPBOARD_STEP + 1) * CLIPBOARD_STEP);
        if (line->length) text.append(reinterpret_cast<const char*>(line->text), line->length);
        if (line->next()) text += "\r\n";
    }
    return text;
}

void send_kill_to_clipboard() {
    Buffer* kill = find_kill_buffer();
    if (!kill) return;
    if (!clipboard_available()) {
        alert("Clipboard not available");
        return;
    }
    std::string text = kill_text_for_clipboard(kill);
    if (!text.empty() && !clipboard_put_text(text.data(), text.size())) alert("Error sending data to clipboard");
}

bool fill_kill_buffer(Buffer* kill, const char* text, size_t length) {
    size_t i = 0;
    while (i < length && text[i]) {
        size_t start = i;
        while (i < length && text[i] && text[i] != '\r' && text[i] != '\n') ++i;
        if (i > start && !insert_text(kill, text + start, static_cast<int>(i - start), nullptr)) return false;
        if (i >= length || !text[i]) break;
        if (!split_line(kill, nullptr)) return false;
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
        ++i;
    }
    return true;
}

void cmd_clipboard_cut(KeyCode) {
    if (!has_selection()) {
        say("Nothing selected");
        return;
    }
    clear_kill_buffer(false);
    cut_selection(true);
    send_kill_to_clipboard();
}

void cmd_clipboard_copy(KeyCode) {
    if (!has_selection()) {
        say("Nothing selected");
        return;
    }
    copy_selection();
    send_kill_to_clipboard();
}

void cmd_clipboard_paste(KeyCode) {
    std::string text;
    if (!clipboard_available() || !clipboard_get_text(text)) {
        say("Clipboard data not available");
        return;
    }
    clear_kill_buffer(false);
    Buffer* kill = get_kill_buffer();
    if (!kill) return;
    // A kill buffer that is being edited is not overwritten; paste says why.
    if (kill != current_buffer()) {
        fill_kill_buffer(kill, text.data(), text.size());
        kill->flags &= ~BUF_MODIFIED;
    }
    paste();
}
