#include "edit/primary_selection.h"

#include <utility>

#include "edit/clipboard.h"
#include "edit/selection.h"
#include "model/buffer.h"
#include "model/line.h"
#include "term/host.h"

namespace {

// A selection as offered: a new claim whenever any of it changes.
struct Offer {
    const Buffer* buffer = nullptr;
    const Line* anchor_line = nullptr;
    int anchor_index = 0;
    const Line* cursor_line = nullptr;
    int cursor_index = 0;
    bool operator==(const Offer&) const = default;
};

// The text an ended selection keeps for other programs is at most this large;
// a larger one is built only while it lasts, when a program asks for it.
constexpr size_t KEPT_LIMIT = 64u * 1024 * 1024;

Offer offered;
// The buffer whose selection vux offers while it lasts, else null.
const Buffer* offering = nullptr;
std::string kept;
std::string paste_text;
bool paste_waiting = false;

bool open_buffer(const Buffer* buffer) {
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i] == buffer) return true;
    return false;
}

bool has_selection_now(const Buffer* buffer) {
    return buffer && buffer->anchor_line &&
           (buffer->anchor_line != buffer->cursor_line || buffer->anchor_index != buffer->cursor_index);
}

// The host asks for the text at the editor's waits.
bool text_for_host(std::string& text) { return primary_text(text); }

}  // namespace

bool selection_text(const Buffer* buffer, std::string& text, size_t limit) {
    text.clear();
    SelectionRange range = selection_range_in(buffer, false);
    // A binary or hex buffer's lines are parts of one run of bytes.
    bool joined = !(buffer->flags & (BUF_BINARY | BUF_HEX));
    for (const Line* line = range.start_line;; line = line->next()) {
        int from = line == range.start_line ? range.start_index : 0;
        int to = line == range.end_line ? range.end_index : line->length;
        if (to > from) text.append(line->chars() + from, to - from);
        if (text.size() > limit) return false;
        if (line == range.end_line || !line->next()) break;
        if (joined) text += '\n';
    }
    text = text_for_clipboard(buffer, std::move(text));
    return text.size() <= limit;
}

void note_selection() {
    Buffer* buffer = current_buffer();
    if (!has_selection_now(buffer)) {
        offered = Offer{};
        return;
    }
    Offer now{buffer, buffer->anchor_line, buffer->anchor_index, buffer->cursor_line, buffer->cursor_index};
    if (now == offered) return;
    offered = now;
    offering = buffer;
    kept.clear();
    primary_text_source = text_for_host;
    primary_selection_made();
}

void selection_ending() {
    Buffer* buffer = current_buffer();
    if (!offering || offering != buffer) return;
    offering = nullptr;
    offered = Offer{};
    // Once another program holds the primary selection, nothing needs keeping.
    if (!has_selection_now(buffer) || !primary_owned() || !selection_text(buffer, kept, KEPT_LIMIT)) kept.clear();
}

bool primary_text(std::string& text) {
    if (offering && open_buffer(offering) && has_selection_now(offering))
        return selection_text(offering, text, static_cast<size_t>(-1)) && !text.empty();
    text = kept;
    return !text.empty();
}

bool fetch_primary_paste() {
    paste_waiting = false;
    std::string text;
    bool got = primary_owned() ? primary_text(text) : primary_get_text(text);
    if (!got || text.empty()) return false;
    paste_text = std::move(text);
    paste_waiting = true;
    return true;
}

bool take_primary_paste(std::string& text) {
    if (!paste_waiting) return false;
    paste_waiting = false;
    text = std::move(paste_text);
    paste_text.clear();
    return true;
}

void reset_primary_selection() {
    offered = Offer{};
    offering = nullptr;
    kept.clear();
    paste_text.clear();
    paste_waiting = false;
}
