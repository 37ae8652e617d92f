// Line: one line of text in a buffer's doubly linked line list.
//
// Invariants (kept by every operation that changes lines):
// - `next` chains every line of a buffer in file order from `first_line`; a
//   buffer always has at least one line.
// - A line F is a fold header exactly when F.display_next != F.next. The lines
//   F.next ... (excluding F.display_next) are folded under F and may hold
//   nested fold headers whose display_next stays in place.
// - Following display_next from first_line visits exactly the visible lines.
// - display_prev of L is the line shown above L at L's own folding level: the
//   outermost line whose display_next is L, or, for the first line hidden under
//   a fold header, that header. null for the first line.
// - length <= capacity < 32768.
// - text holds `length` raw bytes, no terminator and no line end.
#pragma once
#include <cstdint>

#include "model/line_pool.h"

struct Buffer;

constexpr int MAX_LINE = 0x7FFF;
// The longest text an edit makes: a line never grows past it, even into spare
// capacity, so text deleted from it can always be put back.
constexpr int MAX_TEXT = MAX_LINE - 4;

// Records are made only by the line pool (new_line, the loader), never copied:
// a record's id is where it lives, and the links name records by id.
struct Line {
    Line() = default;
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    Line* display_prev() const;
    Line* next() const;
    Line* display_next() const;
    void set_display_prev(Line* line);
    void set_next(Line* line);
    void set_display_next(Line* line);
    // Makes `line` both the next line and the next one shown (no fold between).
    void link_next(Line* line) { set_next(line); set_display_next(line); }
    LineId id() const { return id_; }
    LineId next_id() const { return next_; }
    LineId display_next_id() const { return display_next_; }

    unsigned char* text = nullptr;

private:
    friend Line* allocate_line_record();
    LineId id_ = 0;
    LineId display_prev_ = 0;
    LineId next_ = 0;
    LineId display_next_ = 0;

public:
    // length and capacity stay below 32768, which leaves a bit for where the
    // text lives.
    uint16_t length : 15 = 0;
    uint16_t text_in_block : 1 = 0;  // text lives in a buffer's load block, not malloc'ed
    uint16_t capacity : 15 = 0;
    // No line end follows this line in the file: loading split an over-long
    // line here, and saving joins the two again.
    uint16_t no_line_end : 1 = 0;
    uint16_t tag = 0;
    int8_t end_state = -1;
    int8_t comment_mark = -1;
};

static_assert(sizeof(Line) == 32, "a loaded file costs 32 bytes of record per line");

inline Line* line_at(LineId id) {
    return id ? line_slabs[id >> SLAB_SHIFT] + (id & (SLAB_RECORDS - 1)) : nullptr;
}
inline LineId id_of(const Line* line) { return line ? line->id() : 0; }

inline Line* Line::display_prev() const { return line_at(display_prev_); }
inline Line* Line::next() const { return line_at(next_); }
inline Line* Line::display_next() const { return line_at(display_next_); }
inline void Line::set_display_prev(Line* line) { display_prev_ = id_of(line); }
inline void Line::set_next(Line* line) { next_ = id_of(line); }
inline void Line::set_display_next(Line* line) { display_next_ = id_of(line); }

// New line of n bytes (length = capacity = n, text uninitialised).
// "Line too long" for n > 0x7FFF, "Out of memory" on failure; null then.
Line* new_line(int n);
// Grows or shrinks the text allocation as the line rules say; length unchanged.
bool resize_line(Line* line, int n);
// Frees the text and (unless it lives in a load block) the record.
void free_line(Line* line);

// The line whose `next` is this line, or null for the first line.
Line* line_before(Line* line);
// The visible line that shows this line (itself, or its outermost fold header).
Line* visible_line(Line* line);
void unfold(Line* header);
void reveal(Line* line);
int cursor_line_number();

inline bool is_fold_header(const Line* line) { return line->display_next_id() != line->next_id(); }

// Effective tab size of the current buffer.
int tab_size();
// Display column of byte index i of a line (tab rules of the current buffer);
// in a UTF-8 buffer every character counts its cells.
int display_column(const Line* line, int index);
int display_column_in(const Line* line, int index, int tab, bool binary, bool utf8 = false);
// The byte index of the character under display column `column` (a tab that
// the column falls into is passed, as the cursor never stands inside a tab).
int index_for_column(const Line* line, int column);
// The column (from 0) that names byte index of a line of buffer in a place
// (a browse entry, the information box), and back: the byte in an 8-bit buffer;
// in a UTF-8 buffer the cells before it, a tab counting one as in 8-bit text.
// A column inside a wide character gives that character's start.
int location_column(const Buffer* buffer, const Line* line, int index);
int location_index(const Buffer* buffer, const Line* line, long column);

// Called wherever line records or texts change, so that what is remembered
// about a line's columns is worked out again.
void note_line_change();
// Called right after the text of line changed from byte `at` on (and nothing
// else): what is known about the line before that place stays.
void note_line_edit(const Line* line, int at);

// Whether the current buffer's bytes of 0x80 and above are UTF-8.
bool utf8_buffer();
// The character steps of the current buffer: one byte in an 8-bit buffer,
// one character (grapheme cluster) in a UTF-8 buffer.
int next_char(const Line* line, int index);
int prev_char(const Line* line, int index);
// The start of the character that holds byte index (index in an 8-bit buffer).
int char_start(const Line* line, int index);
// The code point of the character at index (its byte in an 8-bit buffer; a
// byte that is not valid UTF-8 as itself).
unsigned code_point_at(const Line* line, int index);
// Whether the character at index is a word character: A-Z a-z 0-9 _ # $ and
// backslash, and in a UTF-8 buffer every Unicode letter, mark and digit too.
bool word_char_at(const Line* line, int index);
int indent_width(const Line* line);
int indent_length(const Line* line);

// Reports "Out of memory" / "Line too long": stops repeats and macros, then alerts.
void report_out_of_memory();
void report_line_too_long();
