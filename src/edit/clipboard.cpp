/*
 * Moves text between the kill buffer, the system clipboard and the current buffer, converting
 * where encodings differ. Cutting and copying fill the kill buffer first and then send its text
 * out. A clipboard paste goes the other way, replacing the kill buffer's content and pasting from
 * there, while text pasted through the terminal or the primary selection goes straight into the
 * buffer. Outside text is handled as UTF-8, and only buffers that are neither UTF-8, binary nor
 * hex have it converted to and from code page 437.
 */
#include "edit/clipboard.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "display/message_line.h"
#include "edit/kill_buffer.h"
#include "edit/primary_selection.h"
#include "edit/selection.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "term/host.h"
#include "term/cp437.h"
#include "term/pasted_text.h"
#include "util/utf8.h"
#include "ui/prompts.h"

namespace {

constexpr size_t CLIPBOARD_STEP = 64 * 1024;

void say(const char* text) { show_message_text(text, 1); }

// UTF-8, binary and hex buffers are excluded because their bytes must pass through unchanged. A
// null buffer counts as not 8-bit.
bool eight_bit_text(const Buffer* buffer) { return buffer && !(buffer->flags & (BUF_UTF8 | BUF_BINARY | BUF_HEX)); }

}  // namespace

std::string cp437_text_as_utf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // ASCII bytes are the same in both encodings; a higher byte grows to several, as 0x82 (é)
        // becomes C3 A9.
        if (c < 0x80) out += static_cast<char>(c);
        else utf8_append(out, cp437_to_unicode(c));
    }
    return out;
}

std::string text_for_clipboard(const Buffer* from, std::string text) {
    return eight_bit_text(from) ? cp437_text_as_utf8(text) : text;
}

std::string kill_text_for_clipboard(const Buffer* kill) {
    std::string text;
    for (const Line* line = kill->first_line; line; line = line->next()) {
        size_t wanted = text.size() + line->length + 2;
        // Capacity grows in whole steps, so a large text is not reallocated for every line: 70000
        // wanted bytes reserve 2 * 65536 = 131072.
        if (wanted > text.capacity()) text.reserve((wanted / CLIPBOARD_STEP + 1) * CLIPBOARD_STEP);
        if (line->length) text.append(line->chars(), line->length);
        // Line breaks go between lines only, so a final break appears only when the kill buffer
        // ends in an empty line.
        if (line->next()) text += '\n';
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
    // The kill buffer holds what was cut from the current buffer, in its encoding.
    std::string text = text_for_clipboard(current_buffer(), kill_text_for_clipboard(kill));
    // An empty kill text is not sent, which leaves the clipboard as it was.
    if (!text.empty() && !clipboard_put_text(text.data(), text.size())) alert("Error sending data to clipboard");
}

// Inserts text at the buffer's cursor; CR, LF and CR LF each become a line
// break, and a NUL ends the text when nul_ends.
static bool insert_lines(Buffer* buffer, const char* text, size_t length, bool nul_ends, UndoRecord** undo) {
    size_t i = 0;
    while (i < length && !(nul_ends && !text[i])) {
        size_t start = i;
        while (i < length && !(nul_ends && !text[i]) && text[i] != '\r' && text[i] != '\n') ++i;
        // A failed insertion stops the work here, and the lines already inserted stay in the
        // buffer.
        if (i > start && !insert_text(buffer, text + start, static_cast<int>(i - start), undo)) return false;
        if (i >= length || !text[i]) break;
        if (!split_line(buffer, undo)) return false;
        // The LF of a CR LF pair is skipped, so the pair makes one line break and not two.
        if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') ++i;
        ++i;
    }
    return true;
}

// No undo list is passed, so filling the kill buffer leaves no undo records. A NUL ends the text.
bool fill_kill_buffer(Buffer* kill, const char* text, size_t length) {
    return insert_lines(kill, text, length, true, nullptr);
}

// Converts in place, but only as a whole: text is replaced after the last character, so a false
// return leaves it untouched.
bool utf8_text_as_cp437(std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int length = static_cast<int>(std::min<size_t>(text.size(), INT32_MAX));
    for (int i = 0; i < length;) {
        uint32_t cp = 0;
        int n = utf8_decode(bytes, length, i, cp);
        // Advancing by at least one byte keeps the loop from standing still.
        if (n < 1) n = 1;
        // ASCII and bytes that are not valid UTF-8 are copied as they are; only properly decoded
        // characters are looked up in the code page.
        if (bytes[i] < 0x80 || cp >= UTF8_BAD_BYTE) {
            out.append(text, i, n);
        } else {
            int byte = unicode_to_cp437(cp);
            if (byte < 0) {
                say("No such character in this file's code page");
                return false;
            }
            out += static_cast<char>(byte);
        }
        i += n;
    }
    text = std::move(out);
    return true;
}

void insert_pasted_text() {
    std::string text;
    // A waiting primary selection paste comes first; the terminal's pasted text is taken only when
    // there is none.
    if (!take_primary_paste(text) && !term_take_pasted_text(text)) return;
    Buffer* buffer = current_buffer();
    // The conversion must come before the selection is cut, so that text which cannot be converted
    // leaves the selection in place.
    if (!(buffer->flags & (BUF_BINARY | BUF_HEX | BUF_UTF8)) && !utf8_text_as_cp437(text)) return;
    if (has_selection()) cut_selection(false);
    // A binary or hex buffer has no line breaks: its line ends are bytes too.
    if (buffer->flags & (BUF_BINARY | BUF_HEX)) {
        for (size_t at = 0; at < text.size();) {
            // One insertion takes at most MAX_LINE bytes, so longer text goes in by parts.
            int part = static_cast<int>(std::min<size_t>(text.size() - at, MAX_LINE));
            if (!insert_text(buffer, text.data() + at, part, &buffer->undo)) return;
            at += part;
        }
        return;
    }
    insert_lines(buffer, text.data(), text.size(), false, &buffer->undo);
}

void cmd_clipboard_cut(KeyCode) {
    if (!has_selection()) {
        say("Nothing selected");
        return;
    }
    // The kill buffer is emptied first, so that what is sent afterwards holds this cut alone and
    // nothing from earlier ones.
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
    // Conversion comes before the kill buffer is cleared, so a refused paste keeps the old kill
    // text.
    if (eight_bit_text(current_buffer()) && !utf8_text_as_cp437(text)) return;
    clear_kill_buffer(false);
    Buffer* kill = get_kill_buffer();
    if (!kill) return;
    // A kill buffer that is being edited is not overwritten; paste says why.
    if (kill != current_buffer()) {
        kill_text_from(kill, current_buffer());
        fill_kill_buffer(kill, text.data(), text.size());
        // Cleared after the fill, so that text put there by a paste does not leave the kill buffer
        // marked as modified.
        kill->flags &= ~BUF_MODIFIED;
    }
    // As it is: no reformatting by wordwrap.
    paste(false);
}
