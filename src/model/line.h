// Line: one line of text in a buffer's doubly linked line list.
//
// Invariants (kept by every operation that changes lines):
// - `next` chains every line of a buffer in file order from `first_line`; a
//   buffer always has at least one line.
// - A line F is a fold header exactly when F.display_next != F.next (the
//   record's fold_header bit; its display_next is kept in the fold links). The lines
//   F.next ... (excluding F.display_next) are folded under F and may hold
//   nested fold headers whose display_next stays in place.
// - Following display_next from first_line visits exactly the visible lines.
// - display_prev of L is the line shown above L at L's own folding level: the
//   outermost line whose display_next is L, or, for the first line hidden under
//   a fold header, that header. null for the first line.
// - length <= capacity < 32768.
// - text holds `length` raw bytes, no terminator and no line end; it is null
//   exactly when the line has no text allocated (capacity 0).
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "model/fold_links.h"
#include "model/line_pool.h"

struct Buffer;

constexpr int MAX_LINE = 0x7FFF;
// The longest text an edit makes: a line never grows past it, even into spare
// capacity, so text deleted from it can always be put back.
constexpr int MAX_TEXT = MAX_LINE - 4;

// Where a line's text lives (Line::text_place).
enum : uint32_t {
    TEXT_NONE = 0,    // no text (length and capacity 0)
    TEXT_INLINE = 1,  // up to INLINE_TEXT bytes inside the record itself
    TEXT_NEAR = 2,    // in a load block, at a 32-bit distance from the record
    TEXT_FAR = 3,     // through an entry of the far text table (malloc'ed, or a distant load block)
};
constexpr int INLINE_TEXT = 4;

// A text that a 32-bit reference cannot reach from its record: malloc'ed
// texts (owned, with their capacity) and load-block texts too far away.
struct FarText {
    unsigned char* bytes;
    uint32_t capacity;
    uint32_t owned;
};
extern FarText* far_texts;

// The text of a line, as a 4-byte reference that reads as the text's address.
// It finds its record through its own address (Line::text comes first), so it
// is never copied: assigning texts goes through the functions below.
class LineText {
public:
    LineText() = default;
    LineText(const LineText&) = delete;
    LineText& operator=(const LineText&) = delete;
    operator unsigned char*() const;
    // The stored reference: a signed distance, or the far table entry.
    uint32_t value_of() const { return value; }

private:
    friend struct Line;
    friend void set_text_reference(Line* line, uint32_t place, uint32_t value);
    uint32_t value = 0;  // inline bytes, signed distance, or far table entry
};
// Sets where a line's text lives (nothing freed or copied).
void set_text_reference(Line* line, uint32_t place, uint32_t value);

// Records are made only by the line pool (new_line, the loader), never copied:
// a record's id is where it lives (its slab's number, its place in the slab),
// and the links name records by id. Every member is public data so that the
// record keeps a standard layout, which LineText relies on; the links and the
// text's place are changed only through the functions here.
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
    void link_next(Line* line);
    LineId id() const;
    LineId next_id() const { return next_; }
    LineId display_next_id() const;
    // The line's tag: loading numbers the lines from 1 (16 bits, wrapping).
    // Kept by the line pool beside the records (see SlabHeader).
    uint16_t tag() const;
    void set_tag(uint16_t tag);
    // The allocated room for the text: a text in a load block or in the
    // record has exactly its length.
    int capacity() const;
    // The text lives in a buffer's load block (not malloc'ed, not in the record).
    bool text_in_block() const;
    char* chars() const { return reinterpret_cast<char*>(static_cast<unsigned char*>(text)); }

    LineText text;
    LineId display_prev_ = 0;
    LineId next_ = 0;
    // length stays below 32768.
    uint16_t length : 15 = 0;
    // No line end follows this line in the file: loading split an over-long
    // line here, and saving joins the two again.
    uint16_t no_line_end : 1 = 0;
    uint16_t text_place : 2 = TEXT_NONE;
    // What the highlighter knows of the line: -1 unknown, else small states.
    int16_t end_state : 4 = -1;
    int16_t comment_mark : 4 = -1;
    // The line heads a closed fold: the line shown after it is in the fold
    // links (model/fold_links.h) instead of being its next line.
    uint16_t fold_header : 1 = 0;
};

// Changes whenever a line's links change or a record is released (in any
// buffer): what a walk over the lines worked out from them (the last line
// shown) still holds while it stays the same. Never 0.
extern uint64_t line_links_version;

static_assert(std::is_standard_layout_v<Line> && offsetof(Line, text) == 0, "LineText finds its record at its own address");
static_assert(sizeof(Line) == 16, "a loaded file costs 16 bytes of record per line");

static_assert(sizeof(SlabHeader) <= sizeof(Line), "a slab's header takes its first record");
// Slabs are aligned to their size rounded up to a power of two, so a record
// finds its slab's start (its SlabHeader) by masking its address.
constexpr size_t SLAB_BYTES = SLAB_RECORDS * sizeof(Line);
constexpr size_t SLAB_ALIGN = std::bit_ceil(SLAB_BYTES);

inline LineText::operator unsigned char*() const {
    const Line* line = reinterpret_cast<const Line*>(this);
    const uintptr_t at = reinterpret_cast<uintptr_t>(this);
    switch (line->text_place) {
    case TEXT_NEAR: return reinterpret_cast<unsigned char*>(at + static_cast<intptr_t>(static_cast<int32_t>(value)));
    case TEXT_INLINE: return reinterpret_cast<unsigned char*>(at);
    case TEXT_FAR: return far_texts[value].bytes;
    default: return nullptr;
    }
}

inline const SlabHeader* slab_header(const Line* line) {
    return reinterpret_cast<const SlabHeader*>(reinterpret_cast<uintptr_t>(line) & ~(SLAB_ALIGN - 1));
}

inline LineId Line::id() const {
    const uintptr_t at = reinterpret_cast<uintptr_t>(this);
    const uintptr_t slab = at & ~(SLAB_ALIGN - 1);
    return reinterpret_cast<const SlabHeader*>(slab)->number << SLAB_SHIFT | static_cast<LineId>((at - slab) / sizeof(Line));
}

inline int Line::capacity() const {
    if (text_place == TEXT_FAR && far_texts[text.value].owned) return static_cast<int>(far_texts[text.value].capacity);
    return text_place == TEXT_NONE ? 0 : length;
}

inline bool Line::text_in_block() const {
    return text_place == TEXT_NEAR || (text_place == TEXT_FAR && !far_texts[text.value].owned);
}

inline Line* line_at(LineId id) {
    return id ? line_slabs[id >> SLAB_SHIFT] + (id & (SLAB_RECORDS - 1)) : nullptr;
}
inline LineId id_of(const Line* line) { return line ? line->id() : 0; }

inline LineId Line::display_next_id() const { return fold_header ? fold_link(id()) : next_; }
inline Line* Line::display_prev() const { return line_at(display_prev_); }
// A load makes the records of its lines one after another in a slab: the next
// record is then the one after this, known before its id is read and looked up
// in the slab table, so a walk over many lines need not wait at every record.
inline Line* Line::next() const {
    if (next_ == uint64_t{id()} + 1) [[likely]]
        return const_cast<Line*>(this) + 1;
    return line_at(next_);
}
inline Line* Line::display_next() const { return line_at(display_next_id()); }
inline void Line::set_display_prev(Line* line) {
    display_prev_ = id_of(line);
    ++line_links_version;
}
inline void Line::link_next(Line* line) {
    ++line_links_version;
    if (fold_header) {
        drop_fold_link(id());
        fold_header = 0;
    }
    next_ = id_of(line);
}

inline uint16_t Line::tag() const {
    const SlabHeader* slab = slab_header(this);
    const uint32_t slot = static_cast<uint32_t>((reinterpret_cast<uintptr_t>(this) - reinterpret_cast<uintptr_t>(slab)) / sizeof(Line));
    if (slab->tags) return slab->tags[slot];
    return slab->derived_from && slot >= slab->derived_from ? static_cast<uint16_t>(slab->tag_base + slot) : 0;
}

// Gives a line of `length` bytes (length set, nothing freed before) the text at
// `text` in a load block: referred to from the record when near enough, else
// through a far table entry. Texts of up to INLINE_TEXT bytes are copied into
// the record instead, so the block bytes may be used again. False when out of
// memory (nothing changed then).
bool set_block_text(Line* line, unsigned char* text, int length);
// The same through a far table entry.
bool set_far_block_text(Line* line, unsigned char* text, int length);

inline void set_text_reference(Line* line, uint32_t place, uint32_t value) {
    line->text_place = place;
    line->text.value = value;
}

inline bool set_block_text(Line* line, unsigned char* text, int length) {
    if (length == 0) return true;
    if (length <= INLINE_TEXT) {
        set_text_reference(line, TEXT_INLINE, 0);
        unsigned char* into = line->text;  // 1 to 4 bytes, without a call
        into[0] = text[0];
        into[length - 1] = text[length - 1];
        if (length > 2) {
            into[1] = text[1];
            into[length - 2] = text[length - 2];
        }
        return true;
    }
    const intptr_t distance = reinterpret_cast<intptr_t>(text) - reinterpret_cast<intptr_t>(&line->text);
    if (distance < INT32_MIN || distance > INT32_MAX) return set_far_block_text(line, text, length);
    set_text_reference(line, TEXT_NEAR, static_cast<uint32_t>(static_cast<int32_t>(distance)));
    return true;
}

// New line of n bytes (length = capacity = n, text uninitialised).
// "Line too long" for n > 0x7FFF, "Out of memory" on failure; null then.
Line* new_line(int n);
// Gives a fresh record (no text yet) n bytes of text, uninitialised: length =
// capacity = n. False when out of memory (nothing reported, no text given).
bool allocate_text(Line* line, int n);
// Grows or shrinks the text allocation as the line rules say; length unchanged.
bool resize_line(Line* line, int n);
// Frees the text (unless it lives in a load block) and the record.
void free_line(Line* line);

// The line whose `next` is this line, or null for the first line.
Line* line_before(Line* line);
// The visible line that shows this line (itself, or its outermost fold header).
Line* visible_line(Line* line);
void unfold(Line* header);
void reveal(Line* line);
int cursor_line_number();

inline bool is_fold_header(const Line* line) { return line->fold_header; }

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
extern unsigned long line_generation;  // counts such changes
inline void note_line_change() { ++line_generation; }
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
