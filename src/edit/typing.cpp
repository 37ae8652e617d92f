/*
 * Turns typed keys into text in the current buffer: characters, line breaks, tabs and indentation,
 * along with the modes that govern them. A key is first converted to the bytes of the buffer's
 * encoding, then inserted with undo. An existing selection is cut before a character or line break
 * goes in, while Tab shifts its lines instead.
 */
#include "edit/typing.h"

#include <algorithm>
#include <cstdio>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/clipboard.h"
#include "edit/cut_paste.h"
#include "edit/selection.h"
#include "edit/wordwrap.h"
#include "loop/commands.h"
#include "loop/loop_state.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "term/cp437.h"
#include "ui/prompts.h"
#include "util/utf8.h"

namespace {

constexpr int MAX_BLANKS = 80;
const char blanks[MAX_BLANKS + 1] = "                                                                                ";

// Typed text replaces the selection, which goes to the kill buffer.
void cut_for_typing() {
    clear_kill_buffer(false);
    cut_selection(true);
}

}  // namespace

int typed_bytes(const Buffer* buffer, KeyCode key, unsigned char* out) {
    return typed_bytes((buffer->flags & BUF_UTF8) != 0, key, out);
}

int typed_bytes(bool utf8, KeyCode key, unsigned char* out) {
    uint32_t cp = static_cast<uint32_t>(key & ~KEY_UNICODE);
    if (!(key & KEY_UNICODE)) {
        // A byte key (the binary character picker): its code page 437 glyph
        // in a UTF-8 buffer; controls stay themselves.
        out[0] = static_cast<unsigned char>(key & 0xFF);
        if (out[0] < 0x80 || !utf8) return 1;
        cp = cp437_to_unicode(out[0]);
    }
    // Values beyond the Unicode range and surrogates are no characters; the 0 makes
    // cmd_insert_char insert nothing.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    if (utf8) return utf8_encode(cp, out);
    int byte = unicode_to_cp437(cp);
    if (byte < 0) {
        show_message_text("No such character in this file's code page", 1);
        return 0;
    }
    out[0] = static_cast<unsigned char>(byte);
    return 1;
}

bool use_real_tabs(const Buffer* buffer) {
    // A realtabs value other than 0 or 1 leaves the choice to LoadTabSize.
    if (buffer->syntax && (buffer->syntax->realtabs == 0 || buffer->syntax->realtabs == 1))
        return buffer->syntax->realtabs == 1;
    return LoadTabSize == 0;
}

bool insert_blanks(int count) {
    Buffer* buffer = current_buffer();
    // The limit keeps the read inside the blanks array: a count of 100 inserts 80.
    return insert_text(buffer, blanks, std::min(count, MAX_BLANKS), &buffer->undo);
}

bool insert_indentation(int columns) {
    Buffer* buffer = current_buffer();
    if (use_real_tabs(buffer)) {
        int tab = tab_size();
        // With a tab size of 8, 20 columns become two tabs, and the remaining 4 are inserted as
        // blanks below. This needs a tab size above 0 to end.
        for (; columns >= tab; columns -= tab)
            if (!insert_text(buffer, "\t", 1, &buffer->undo)) return false;
    }
    return columns <= 0 || insert_blanks(columns);
}

void cmd_insert_char(KeyCode key) {
    if (key == KEY_PASTE) {
        insert_pasted_text();
        last_command = -2;  // what is typed next is an undo step of its own
        return;
    }
    Buffer* buffer = current_buffer();
    if (has_selection()) {
        cut_for_typing();
    }
    unsigned char bytes[4];
    int n = typed_bytes(buffer, key, bytes);
    if (n == 0) return;
    // At the end of the line nothing is deleted, so overwriting extends the line and leaves the
    // line break alone.
    if ((buffer->flags & BUF_OVERWRITE) && buffer->cursor_index < buffer->cursor_line->length)
        delete_chars(buffer, char_bytes_at_cursor(buffer), &buffer->undo);
    if (!insert_text(buffer, bytes, n, &buffer->undo)) return;
    reformat(1);
}

void cmd_insert_cr(KeyCode) {
    if (has_selection()) cut_for_typing();
    Buffer* buffer = current_buffer();
    int amount = 0;
    if (buffer->flags & BUF_AUTOINDENT) {
        int width = indent_width(buffer->cursor_line);
        if (display_column(buffer->cursor_line, buffer->cursor_index) >= width) amount = width;
    }
    if (!split_line(buffer, &buffer->undo)) return;
    insert_indentation(amount);
}

void cmd_insert_tab(KeyCode) {
    Buffer* buffer = current_buffer();
    int tab = tab_size();
    if (has_selection()) {
        // The cursor line's indent sets the shift for the whole block, taking that line to its
        // next tab stop: with a tab size of 8, an indent of 10 shifts by 6 and one of 8 by 8.
        block_shift(std::min(tab - indent_width(buffer->cursor_line) % tab, MAX_BLANKS));
        return;
    }
    bool ok = use_real_tabs(buffer) ? insert_text(buffer, "\t", 1, &buffer->undo)
                                    : insert_blanks(tab - buffer->cursor_index % tab);
    if (ok) reformat(1);
}

void cmd_insert_mode(KeyCode) { current_buffer()->flags ^= BUF_OVERWRITE; }

void cmd_auto_indent(KeyCode) {
    Buffer* buffer = current_buffer();
    buffer->flags ^= BUF_AUTOINDENT;
    show_message_text(buffer->flags & BUF_AUTOINDENT ? "Auto indent is on" : "Auto indent is off", 1);
}

void cmd_tab_size(KeyCode) {
    Buffer* buffer = current_buffer();
    // A size of 0 would divide by zero in cmd_insert_tab and loop forever in insert_indentation.
    // The top value, 79, keeps one tab's worth of blanks within MAX_BLANKS.
    int size = std::clamp(prompt_number("Tab size", tab_size()), 1, 79);
    if (buffer->syntax && buffer->syntax->tabsize > 0) buffer->syntax->tabsize = size;
    else TabSize = size;
    char text[MESSAGE_SIZE];
    std::snprintf(text, sizeof text, "Tab size set to %d", tab_size());
    show_message_text(text, 1);
    // Any visible line may contain tabs, whose width has just changed.
    mark_all_rows();
}
