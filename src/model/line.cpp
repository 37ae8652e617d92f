#include "model/line.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>
#include <cstring>
#include <new>

#include "config/config.h"
#include "display/text_window.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "config/syntax_def.h"
#include "ui/prompts.h"
#include "util/text.h"
#include "util/utf8.h"

void report_out_of_memory() {
    stop_automation();
    alert("Out of memory");
}

void report_line_too_long() {
    stop_automation();
    alert("Line too long");
}

FarText* far_texts = nullptr;

namespace {

// The far text table: entries in use are named by the lines' LineText values;
// free entries are listed in free_far_entries. Never destroyed: buffers left
// to the exit keep their texts reachable through it.
std::vector<FarText>& far_table = *new std::vector<FarText>;
std::vector<uint32_t>& free_far_entries = *new std::vector<uint32_t>;

// A far table entry for these values; false when out of memory.
bool new_far_entry(uint32_t& entry, unsigned char* bytes, uint32_t capacity, bool owned) {
    try {
        if (free_far_entries.empty()) {
            if (far_table.size() >= UINT32_MAX) return false;
            far_table.push_back(FarText{});
            far_texts = far_table.data();
            free_far_entries.push_back(static_cast<uint32_t>(far_table.size() - 1));
        }
        // Releasing an entry never allocates. Room for the table's capacity, not
        // its size: reserving one more each time would allocate anew (and
        // free a block as large as the table) for every new entry.
        if (free_far_entries.capacity() < far_table.size()) free_far_entries.reserve(far_table.capacity());
    } catch (const std::bad_alloc&) {
        return false;
    }
    entry = free_far_entries.back();
    free_far_entries.pop_back();
    far_table[entry] = FarText{bytes, capacity, owned};
    return true;
}

// Frees what the line's text owns and leaves it without text.
void drop_text(Line* line) {
    if (line->text_place == TEXT_FAR) {
        uint32_t entry = static_cast<uint32_t>(line->text.value_of());
        if (far_texts[entry].owned) std::free(far_texts[entry].bytes);
        free_far_entries.push_back(entry);
    }
    set_text_reference(line, TEXT_NONE, 0);
}

// Gives the line a malloc'ed text of `capacity` bytes (owned from then on).
bool set_owned_text(Line* line, unsigned char* bytes, int capacity) {
    uint32_t entry;
    if (!new_far_entry(entry, bytes, static_cast<uint32_t>(capacity), true)) return false;
    set_text_reference(line, TEXT_FAR, entry);
    return true;
}

}  // namespace

bool set_far_block_text(Line* line, unsigned char* text, int length) {
    uint32_t entry;
    if (!new_far_entry(entry, text, static_cast<uint32_t>(length), false)) return false;
    set_text_reference(line, TEXT_FAR, entry);
    return true;
}

Line* new_line(int n) {
    if (n > MAX_LINE) {
        report_line_too_long();
        return nullptr;
    }
    Line* line = allocate_line_record();
    if (!line) {
        report_out_of_memory();
        return nullptr;
    }
    if (!allocate_text(line, n)) {
        release_line_record(line);
        report_out_of_memory();
        return nullptr;
    }
    return line;
}

bool allocate_text(Line* line, int n) {
    line->length = static_cast<uint16_t>(n);
    if (n > 0 && n <= INLINE_TEXT) {
        set_text_reference(line, TEXT_INLINE, 0);
    } else if (n > 0) {
        unsigned char* text = static_cast<unsigned char*>(std::malloc(n));
        if (!text || !set_owned_text(line, text, n)) {
            std::free(text);
            line->length = 0;
            return false;
        }
    }
    return true;
}

bool resize_line(Line* line, int n) {
    note_line_change();
    line->end_state = -1;
    line->comment_mark = -1;
    if (n > line->length && n > MAX_TEXT) {
        report_line_too_long();
        return false;
    }
    const bool owned = line->text_place == TEXT_FAR && far_texts[line->text.value_of()].owned;
    const int capacity = line->capacity();
    int size;
    if (n == 0 && !owned) {
        size = 0;  // a text in a block or in the record goes without freeing anything
    } else if (!owned && n <= capacity) {
        return true;  // such a text stays where it is while it does not grow
    } else if (n <= capacity - 4) {
        size = n;
    } else if (n > capacity) {
        size = n + 4;
    } else {
        return true;
    }
    if (size == 0) {
        drop_text(line);
        return true;
    }
    if (owned) {
        FarText& far = far_texts[line->text.value_of()];
        unsigned char* text = static_cast<unsigned char*>(std::realloc(far.bytes, size));
        if (!text) {
            report_out_of_memory();
            return false;
        }
        far.bytes = text;
        far.capacity = static_cast<uint32_t>(size);
        return true;
    }
    // Out of the block or the record into its own allocation.
    unsigned char* text = static_cast<unsigned char*>(std::malloc(size));
    if (!text) {
        report_out_of_memory();
        return false;
    }
    if (line->text_place != TEXT_NONE) std::memcpy(text, line->text, line->length < size ? line->length : size);
    const uint32_t old_place = line->text_place, old_value = line->text.value_of();
    if (!set_owned_text(line, text, size)) {
        std::free(text);
        report_out_of_memory();
        return false;
    }
    if (old_place == TEXT_FAR) free_far_entries.push_back(old_value);
    return true;
}

void free_line(Line* line) {
    drop_text(line);
    release_line_record(line);
}

uint64_t line_links_version = 1;

void Line::set_next(Line* line) {
    ++line_links_version;
    const LineId to = id_of(line);
    if (!fold_header && to != next_) {
        set_fold_link(id(), next_);  // the line shown next stays what it was
        fold_header = 1;
    } else if (fold_header && fold_link(id()) == to) {
        drop_fold_link(id());
        fold_header = 0;
    }
    next_ = to;
}

void Line::set_display_next(Line* line) {
    ++line_links_version;
    const LineId to = id_of(line);
    if (to != next_) {
        set_fold_link(id(), to);
        fold_header = 1;
    } else if (fold_header) {
        drop_fold_link(id());
        fold_header = 0;
    }
}

Line* line_before(Line* line) {
    Line* walk = line->display_prev();
    if (!walk) return nullptr;
    const LineId own = line->id();  // compared by id: no record to find at each step
    while (walk->next_id() != own) walk = walk->next();
    return walk;
}

Line* visible_line(Line* line) {
    Buffer* buffer = current_buffer();
    Line* candidate = nullptr;
    for (Line* walk = buffer->first_line; walk; walk = walk->next()) {
        if (!candidate || walk == candidate->display_next()) candidate = walk;
        if (walk == line) return candidate;
    }
    return line;
}

void unfold(Line* header) {
    if (header->display_next() == header->next()) return;
    Line* after = header->display_next();
    header->set_display_next(header->next());
    if (after) {
        Line* walk = header;
        while (walk->display_next() != after) walk = walk->next();
        after->set_display_prev(walk);
    }
    mark_all_rows();
    // Lines above the top may have appeared too: the top index is recounted as well.
    if (Buffer* buffer = current_buffer()) buffer->visible_count = buffer->top_index_cache = -1;
}

void reveal(Line* line) {
    Buffer* buffer = current_buffer();
    for (;;) {
        Line* header = nullptr;  // outermost fold header whose hidden range is walked
        Line* walk = buffer->first_line;
        for (; walk; walk = walk->next()) {
            if (!header || walk == header->display_next()) header = is_fold_header(walk) ? walk : nullptr;
            if (walk == line) break;
        }
        if (!walk || !header) return;
        unfold(header);
    }
}

int cursor_line_number() {
    Buffer* buffer = current_buffer();
    Line* cursor = buffer->cursor_line;
    int number;
    if (buffer->line_number_cache > 0 && buffer->line_number_line == cursor) {
        number = buffer->line_number_cache;
    } else if (buffer->line_number_cache > 0 && buffer->line_number_line == cursor->next()) {
        number = buffer->line_number_cache - 1;
    } else if (buffer->line_number_cache > 0 && buffer->line_number_line &&
               buffer->line_number_line->next() == cursor) {
        number = buffer->line_number_cache + 1;
    } else {
        number = 1;
        for (Line* walk = buffer->first_line; walk && walk != cursor; walk = walk->next()) ++number;
    }
    buffer->line_number_cache = number;
    buffer->line_number_line = cursor;
    return number;
}

int tab_size() {
    Buffer* buffer = current_buffer();
    if (buffer && buffer->syntax) {
        int t = buffer->syntax->tabsize;
        if (t > 0) return t;
    }
    return TabSize;
}

unsigned long line_generation = 0;

namespace {

// Cell columns of a long UTF-8 line at character starts about every 256 bytes,
// for the line whose columns were asked last: moving the cursor or typing
// in a long line then walks a few hundred bytes instead of the whole line.
struct ColumnMarks {
    const Line* line = nullptr;
    const unsigned char* text = nullptr;
    int length = -1, tab = 0;
    unsigned long generation = 0;
    std::vector<std::pair<int, int>> marks;  // (character start, column), ascending
};
ColumnMarks column_marks;

constexpr int MARK_STEP = 256;

int utf8_line_column(const Line* line, int index, int tab) {
    if (line->length < 4 * MARK_STEP) return utf8_column(line->text, line->length, index, tab);
    ColumnMarks& m = column_marks;
    if (m.line != line || m.text != line->text || m.length != line->length || m.tab != tab ||
        m.generation != line_generation) {
        m = {line, line->text, line->length, tab, line_generation, {{0, 0}}};
    }
    auto above = std::upper_bound(m.marks.begin(), m.marks.end(), std::make_pair(index, INT32_MAX));
    auto [pos, column] = *(above - 1);
    bool last = above == m.marks.end();
    while (pos < index) {
        int until = index;
        if (last) until = std::min(index, (pos / MARK_STEP + 1) * MARK_STEP);
        utf8_advance(line->text, line->length, pos, column, until, tab);
        if (last && pos < line->length && pos >= (m.marks.back().first / MARK_STEP + 1) * MARK_STEP)
            m.marks.emplace_back(pos, column);
    }
    return column;
}

}  // namespace


void note_line_edit(const Line* line, int at) {
    ColumnMarks& m = column_marks;
    if (m.line != line || m.generation + 1 != line_generation) return;
    // A character start more than one code point before the change stays one.
    while (m.marks.size() > 1 && m.marks.back().first + 4 > at) m.marks.pop_back();
    m.text = line->text;
    m.length = line->length;
    m.generation = line_generation;
}

// Every byte but a tab takes one column, so the text is scanned from tab to
// tab: searches and replacements ask this of long lines at every match.
int display_column_in(const Line* line, int index, int tab, bool binary, bool utf8) {
    if (index > line->length) index = line->length;
    if (index <= 0) return 0;
    if (binary) return index;
    if (utf8) return utf8_line_column(line, index, tab);
    const unsigned char* text = line->text;
    int column = 0;
    int i = 0;
    while (i < index) {
        const void* found = std::memchr(text + i, '\t', static_cast<size_t>(index - i));
        if (!found) return column + (index - i);
        int at = static_cast<int>(static_cast<const unsigned char*>(found) - text);
        column += at - i;
        column += tab - column % tab;
        i = at + 1;
    }
    return column;
}

int display_column(const Line* line, int index) {
    Buffer* buffer = current_buffer();
    return display_column_in(line, index, tab_size(), buffer && (buffer->flags & BUF_BINARY), utf8_buffer());
}

int index_for_column(const Line* line, int column) {
    Buffer* buffer = current_buffer();
    int tab = tab_size();
    if (utf8_buffer()) return utf8_index_for_column(line->text, line->length, column, tab);
    bool binary = buffer && (buffer->flags & BUF_BINARY);
    int at = 0;
    int index = 0;
    for (; index < line->length && at < column; ++index) {
        if (line->text[index] == '\t' && !binary) at += tab - at % tab;
        else ++at;
    }
    return index;
}

bool utf8_buffer() {
    Buffer* buffer = current_buffer();
    return buffer && (buffer->flags & BUF_UTF8);
}

int next_char(const Line* line, int index) {
    if (index >= line->length) return line->length;
    return utf8_buffer() ? utf8_next_char(line->text, line->length, index) : index + 1;
}

int prev_char(const Line* line, int index) {
    if (index <= 0) return 0;
    return utf8_buffer() ? utf8_prev_char(line->text, line->length, index) : index - 1;
}

int char_start(const Line* line, int index) {
    if (index <= 0) return 0;
    if (index >= line->length) return line->length;
    return utf8_buffer() ? utf8_char_start(line->text, line->length, index) : index;
}

int location_column(const Buffer* buffer, const Line* line, int index) {
    if (!(buffer->flags & BUF_UTF8)) return index;
    return utf8_column(line->text, line->length, index, 1);
}

int location_index(const Buffer* buffer, const Line* line, long column) {
    if (column > line->length) column = line->length;  // never more cells than bytes
    if (!(buffer->flags & BUF_UTF8)) return static_cast<int>(column);
    return utf8_index_for_column(line->text, line->length, static_cast<int>(column), 1);
}

unsigned code_point_at(const Line* line, int index) {
    if (index < 0 || index >= line->length) return 0;
    if (!utf8_buffer()) return line->text[index];
    uint32_t cp;
    utf8_decode(line->text, line->length, index, cp);
    return cp >= UTF8_BAD_BYTE ? cp - UTF8_BAD_BYTE : cp;
}

int indent_length(const Line* line) {
    int i = 0;
    while (i < line->length && (line->text[i] == ' ' || line->text[i] == '\t')) ++i;
    return i;
}

// One pass over the leading blanks: folding asks this of every line of a file.
int indent_width(const Line* line) {
    const unsigned char* text = line->text;
    int n = line->length;
    if (n == 0 || (text[0] != ' ' && text[0] != '\t')) return 0;
    Buffer* buffer = current_buffer();
    bool binary = buffer && (buffer->flags & BUF_BINARY);
    int tab = tab_size();
    int column = 0;
    for (int i = 0; i < n; ++i) {
        if (text[i] == ' ') ++column;
        else if (text[i] == '\t') column += binary ? 1 : tab - column % tab;
        else break;
    }
    return column;
}

bool word_char_at(const Line* line, int index) {
    if (index < 0 || index >= line->length) return false;
    unsigned char byte = line->text[index];
    if (byte < 0x80 || !utf8_buffer()) return is_word_char(byte);
    uint32_t cp;
    utf8_decode(line->text, line->length, index, cp);
    return is_unicode_word_char(cp);
}
