// The incremental redraw: only rows marked dirty in the row cache are drawn.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "config/banner.h"
#include "config/config.h"
#include "display/display_state.h"
#include "display/highlight.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/selection.h"
#include "edit/view.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "term/row_writer.h"
#include "term/screen.h"
#include "ui/menu_bar.h"
#include "util/utf8.h"

namespace {

// These two bits are or-ed with the highlighter's class flags in draw_text_line, so neither may
// overlap a CLASS_ bit.
constexpr unsigned SELECTED = 0x100;
constexpr unsigned FOLDED = 0x200;

// The order of the tests is the priority: selection first, then fold, then the syntax classes. A
// selected fold header mixes two colours, the high four bits of FoldCol with the low four of
// SelCol: 0x30 and 0x1F give 0x3F.
Attr attribute_for(unsigned flags) {
    if ((flags & SELECTED) && (flags & FOLDED)) return static_cast<Attr>((FoldCol & 0xF0) | (SelCol & 0x0F));
    if (flags & SELECTED) return static_cast<Attr>(SelCol);
    if (flags & FOLDED) return static_cast<Attr>(FoldCol);
    if (flags & CLASS_KEYWORD) return static_cast<Attr>(KeywordCol);
    if (flags & CLASS_COMMENT) return static_cast<Attr>(CommentCol);
    if (flags & CLASS_STRING) return static_cast<Attr>(StringCol);
    if (flags & CLASS_NUMBER) return static_cast<Attr>(NumberCol);
    if (flags & CLASS_SYMBOL) return static_cast<Attr>(SymbolCol);
    return static_cast<Attr>(NormCol);
}

// A negative end_state means that the line has not been drawn since it was edited; it counts as
// state 0 until draw_text_line stores the real one.
int known_state(const Line* line) { return line->end_state < 0 ? 0 : line->end_state; }

// The comment state a window starting at top carries in.
int state_before(Line* top) {
    Line* before = top ? line_before(top) : nullptr;
    return before ? known_state(before) : 0;
}

// The last line folded under a fold header, in file order.
Line* last_hidden_line(Line* header) {
    // When the fold is the last thing in the file display_next() is null, and the walk then stops
    // at the file's last line. A header that hides nothing is returned itself.
    Line* walk = header;
    while (walk->next() && walk->next() != header->display_next()) walk = walk->next();
    return walk;
}

// Writes the cells of one character (a tab's blanks, a wide character's two
// cells) from screen_column on. The last column shows the ">" mark; a wide
// character cut by an edge of the window shows as blanks.
void put_cells(RowWriter& out, uint32_t ch, int cells, bool wide, int screen_column, int last_column, Attr select_attr,
               Attr attr) {
    // A wide character needs both cells inside the window and left of the mark column. With
    // last_column 79, one at column 78 is cut: a blank goes to 78 and the ">" to 79.
    bool cut = wide && (screen_column < 0 || screen_column + 1 >= last_column);
    for (int i = 0; i < cells; ++i, ++screen_column) {
        if (screen_column == last_column) {
            out.put('>', select_attr);
        } else if (screen_column < last_column) {
            // Cells left of the window are passed on too, because the writer was started at a
            // column that may be negative and has to stay in step with screen_column.
            out.put(cut ? ' ' : ch, attr);
        } else {
            break;
        }
    }
}

const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void update_title(const Buffer* buffer) {
    const char* name = base_name(buffer->name);
    // An unchanged name returns here, so an ordinary redraw sends no title to the terminal.
    if (std::strcmp(name, last_title) == 0) return;
    std::snprintf(last_title, sizeof last_title, "%s", name);
    set_window_title(last_title);
}

// Picks what the bottom row shows, in order of priority: a message, the macro notice, the position
// line, and otherwise one more line of text. For that last case line and state must be those that
// follow the last row of the text window.
void draw_bottom_row(int width, Line* line, int state) {
    int row = screen.height - 1;
    RowEntry* entry = row_entry(row);
    if (!entry) return;
    if (entry->width > width) scroll_bar_dirty = true;
    if (message_mode != 0) {
        if (entry->dirty) show_message(message_mode);
        // Mode 1 is a message for one redraw: the mode drops to 0 and the row stays dirty, so the
        // next redraw replaces the message. Other nonzero modes are kept and hold the row through
        // later redraws.
        if (message_mode == 1) {
            message_mode = 0;
            entry->dirty = true;
            message_until_command = true;
            return;
        }
        message_until_command = false;
        return;
    }
    message_until_command = false;
    if (macro_recording()) {
        std::strcpy(message_text, "- recording macro - press ctrl+] to stop -");
        show_message(0);
    } else if (ShowPos) {
        // Drawn without looking at the dirty mark, as the cursor can move while the row stays
        // clean.
        show_position();
    } else if (entry->dirty) {
        draw_text_line(row, line, state);
    }
}

}  // namespace

bool message_until_command = false;

void redraw_screen() {
    Buffer* buffer = current_buffer();
    // Without a row cache, as before display_setup or after its allocation failed, nothing is
    // drawn.
    if (!buffer || !row_cache) return;
    update_title(buffer);

    // cursor_row has to be up to date here, so update_view must have run after any change to the
    // cursor or the window.
    term_place_cursor(display_column(buffer->cursor_line, buffer->cursor_index) - buffer->scroll_column, cursor_row);
    term_show_edit_cursor(buffer->flags & BUF_OVERWRITE);
    term_set_attr(static_cast<Attr>(NormCol));

    // Nothing below writes into the scroll-bar column.
    int width = drawing_width();

    int first = first_text_row();
    if (ShowMenu) {
        if (RowEntry* entry = row_entry(0)) {
            // A cached width beyond the drawing width says that the row may have covered the
            // scroll-bar column. On 80 columns with the bar shown, reset_row stores 80 against a
            // drawing width of 79, so the bar is drawn again at the end.
            if (entry->width > width) scroll_bar_dirty = true;
            if (entry->dirty) {
                draw_menu_bar();
                term_set_attr(static_cast<Attr>(NormCol));
                *entry = {0, width, false};
            }
        }
    }

    // From here on state is the comment state coming into the row at hand. Each pass of the loop
    // must leave it right for the next row, whether the row was drawn or skipped.
    int state = state_before(buffer->top_line);
    int end = window_end();
    Line* line = buffer->top_line;
    for (int row = first; row < end; ++row) {
        RowEntry* entry = row_entry(row);
        if (!entry) break;
        if (entry->width > width) scroll_bar_dirty = true;
        // A row is drawn again when its text changed, or when the comment state
        // coming into it did (a comment opened or closed above): an edit that
        // leaves the state at the end of its line as it was redraws that row alone.
        if (entry->dirty || (line && entry->start_state != state)) {
            // The call moves state on to the end of the line. When it reports a changed end state,
            // all rows below in the window are marked and drawn later in this same loop.
            if (draw_text_line(row, line, state))
                for (int below = row + 1; below < end; ++below) mark_row(below);
        } else if (line) {
            // A skipped row is not scanned; its stored end state stands in for the scan.
            state = known_state(line);
        }
        if (line) {
            // Hidden lines may open or close a comment, so the next row continues from the last of
            // them and not from the header.
            if (is_fold_header(line) && buffer->syntax) state = known_state(last_hidden_line(line));
            line = line->display_next();
        }
    }

    // In a very low window the text rows vanish and end can lie above first; the banner then
    // starts at first to spare the menu row. With height 3, a menu and two banner lines, end is 0,
    // first is 1 and banner_end is 2, so one banner line is drawn.
    int banner_row = end < first ? first : end;
    int banner_end = screen.height - message_row_count;
    for (int i = 0; i < banner_count() && banner_row < banner_end; ++i, ++banner_row) {
        RowEntry* entry = row_entry(banner_row);
        if (!entry) break;
        if (entry->width > width) scroll_bar_dirty = true;
        if (!entry->dirty) continue;
        term_goto(0, banner_row);
        term_set_attr(static_cast<Attr>(UICol));
        put_text_to(banner_line(i), width);
        clear_to(width);
        term_set_attr(static_cast<Attr>(NormCol));
        *entry = {0, width, false};
    }

    if (message_row_count == 1) {
        draw_bottom_row(width, line, state);
    } else if (RowEntry* entry = row_entry(screen.height - 2)) {
        if (entry->dirty) show_message(message_mode);
    }

    // This comes last because the rows above may have set scroll_bar_dirty. A cached value of -1
    // asks for a recount, and a top line other than the cached one means that the view has
    // scrolled.
    if (ShowBar && (scroll_bar_dirty || buffer->visible_count == -1 || buffer->top_index_cache == -1 ||
                    buffer->top_index_line != buffer->top_line))
        draw_scroll_bar();
}

// Draws one line and updates its row entry. The comment state comes in through state and leaves as
// the state at the line's end, ready for the next row.
bool draw_text_line(int row, Line* line, int& state) {
    RowEntry* entry = row_entry(row);
    if (!entry) return false;
    int width = drawing_width();
    if (!line) {
        // The cells left of the cached indent are blank already, so clearing starts there.
        term_goto(entry->indent, row);
        clear_to(width);
        *entry = {0, 0, false, state};
        return false;
    }
    Buffer* buffer = current_buffer();
    const SyntaxDef* def = buffer->syntax;
    if (!def) state = 0;
    entry->start_state = state;
    bool binary = buffer->flags & BUF_BINARY;
    bool utf8 = buffer->flags & BUF_UTF8;
    int tab = tab_size();
    int scroll = buffer->scroll_column;

    bool selected = false;
    int select_from = 0, select_to = MAX_LINE + 1;
    if (buffer->anchor_line) {
        // The anchor's row is cursor_row minus the span, and the rows may lie in either order:
        // cursor row 10 with span 3 selects rows 7 to 10, with span -2 rows 10 to 12.
        int low = cursor_row, high = cursor_row - buffer->selection_span;
        if (low > high) std::swap(low, high);
        if (row >= low && row <= high) {
            selected = true;
            SelectionRange range = selection_range(false);
            // Only the first and last selected lines narrow the range; a line between them keeps
            // the defaults and is selected whole.
            if (line == range.start_line) select_from = range.start_index;
            if (line == range.end_line) select_to = range.end_index;
        }
    }
    bool folded = is_fold_header(line);

    int index = 0;
    int column = 0;  // display column of byte index
    // A binary line shows its tabs as glyphs, so its indentation is not blank on screen.
    if (!selected && !state && !folded && !binary) {
        // entry->indent counts the blank cells known to be at the row's left edge. If they reach
        // the new text, drawing starts at the text: with an indentation of 8 and no scrolling, an
        // old value of 8 or 12 skips the blanks, while 4 draws them. Selected, folded or commented
        // blanks can have a colour of their own, so they are drawn.
        int indent = indent_width(line);
        int start = indent - scroll;
        if (entry->indent >= start) {
            index = indent_length(line);
            column = indent;
        }
        entry->indent = start > 0 ? start : 0;
    } else {
        entry->indent = 0;
    }
    // Characters left of a scrolled window need no drawing; only the highlighter needs their bytes.
    if (utf8 && !def && column < scroll) utf8_skip_to_column(line->text, line->length, index, column, scroll, tab);

    line->comment_mark = 0;
    Attr normal = static_cast<Attr>(NormCol);
    Attr select_attr = static_cast<Attr>(SelCol);
    Attr attr = normal;
    RowWriter out(column - scroll, row);

    Highlight highlight;
    highlight_start(highlight, state);
    unsigned base = folded ? FOLDED : 0;
    unsigned previous = 0;
    int last_column = text_width() - 1;
    const unsigned char* text = line->text;
    while (index < line->length) {
        if (def) highlight_byte(highlight, line, text, index, def);
        unsigned class_flags = highlight.flags;  // a character takes the class of its first byte
        unsigned char byte = text[index];
        int end = index + 1;
        int cells = 1;
        bool wide = false;
        uint32_t ch = byte;
        if (byte == '\t' && !binary) {
            // Tab stops are counted from the start of the line and not from the window's edge, so
            // scrolling does not shift them. With tab 8, a tab at column 10 takes 6 cells and ends
            // at 16.
            cells = tab - column % tab;
            ch = ' ';
        } else if (utf8 && (byte >= 0x80 || (end < line->length && text[end] >= 0x80))) {
            Utf8Char c = utf8_char_at(text, line->length, index);
            end = c.end;
            cells = c.width;
            wide = cells == 2;
            ch = utf8_char_cell(text, c);
            // The highlighter has to see the character's other bytes as well, or its state would
            // fall out of step with the text.
            if (def)
                for (int i = index + 1; i < end; ++i) highlight_byte(highlight, line, text, i, def);
        }
        int screen_column = column - scroll;
        // The test is > and not >=, so that a character starting in the last column still gets
        // there and puts the ">" mark.
        if (screen_column > last_column) {
            // Past the edge only the highlighter still needs the bytes.
            if (!def) break;
            column += cells;
            index = end;
            continue;
        }
        unsigned flags = base | class_flags;
        if (index >= select_from && index < select_to && selected) flags |= SELECTED;
        if (flags != previous) {
            previous = flags;
            attr = attribute_for(flags);
        }
        if (cells == 1 && screen_column < last_column) out.put(ch, attr);
        else if (wide && screen_column >= 0 && screen_column + 1 < last_column) out.put_wide(ch, attr);
        else put_cells(out, ch, cells, wide, screen_column, last_column, select_attr, attr);
        column += cells;
        index = end;
    }
    // An empty fold header has no character to colour, so one blank cell makes it visible.
    if (folded && line->length == 0) {
        out.put(' ', static_cast<Attr>(FoldCol));
        ++column;
    }
    out.finish(normal);
    state = def ? highlight.state : 0;

    int end_column = column - scroll;
    // The row used to reach further right than the new text does, and the leftover cells must go.
    // For a negative end_column clear_to begins at column 0.
    if (end_column < entry->width) {
        term_goto(end_column, row);
        clear_to(width);
    }
    entry->width = end_column < 0 ? 0 : end_column > width ? width : end_column;
    entry->dirty = false;
    // True when a known state changed; one not known before (the line was
    // edited) needs no more than the rows drawn with another state coming in.
    bool changed = state != line->end_state && line->end_state >= 0;
    // Only states from 0 to 127 fit here, because a negative value stands for not known.
    line->end_state = static_cast<int8_t>(state);
    return changed;
}

void display_buffer_changed() {
    // Giving row 1 the full screen width makes the next redraw find it wider than the drawing
    // width when the bar is shown, and so draw the bar again.
    if (RowEntry* entry = row_entry(1)) entry->width = screen.width;
    mark_all_rows();
    update_view();
    if (ShowPos) return;
    // A pending errno suppresses the buffer's description and is used up here, so the next call
    // shows the description again.
    if (errno) {
        errno = 0;
        return;
    }
    describe_buffer(message_text, current_buffer(), true);
    message_utf8 = true;
    show_message(1);
}
