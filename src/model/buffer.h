// Buffer: one open document, and the buffer list that owns every buffer.
#pragma once
#include <cstdint>
#include <vector>

#include "model/file_stamp.h"
#include "model/line.h"

struct UndoRecord;
struct SyntaxDef;

// A block of map_memory that a load carved texts from.
struct LoadBlock {
    void* bytes;
    size_t size;
};

enum : uint32_t {
    BUF_BINARY = 0x0001,
    BUF_HEX = 0x0002,
    OPEN_ASCII = 0x0004,  // open flag: ignore binary and hex extension lists
    BUF_KILL = 0x0008,
    BUF_ERRORS = 0x0010,
    BUF_MODIFIED = 0x0020,
    BUF_READONLY = 0x0040,
    BUF_LOCKED = 0x0080,
    BUF_AUTOINDENT = 0x0100,
    BUF_OVERWRITE = 0x0200,
    BUF_NEW = 0x0400,
    BUF_TRUNCATED = 0x0800,
    BUF_SPLIT = 0x1000,
    OPEN_FOLD = 0x2000,  // open flag: fold after loading
    BUF_UNIX = 0x4000,
    OPEN_WRAP = 0x8000,  // open flag: wordwrap at WrapColumn
    // Lines end with CR alone on disk (the last line end read decides, as for
    // BUF_UNIX), so that such a file is written back as it was.
    BUF_CR_ENDS = 0x20000000,
    // A text buffer whose bytes of 0x80 and above are UTF-8 (every new buffer,
    // and every file that is valid UTF-8); without it the bytes are code page 437.
    BUF_UTF8 = 0x40000000,
    // The file ended with a line end (also set for a new or empty file): saving
    // writes one after a last line that is not empty.
    BUF_FINAL_LINE_END = 0x08000000,
    // The kill buffer holds bytes of a binary or hex buffer: a paste takes them
    // as they are, in any buffer.
    BUF_RAW_TEXT = 0x04000000,
};

// Open flags of load_file and open_file beyond the bits shared with BUF_*.
enum : uint32_t {
    OPEN_BINARY = 0x0001,
    OPEN_HEX = 0x0002,
    OPEN_TEXT = OPEN_ASCII,
    OPEN_ERRORS = 0x0010,
    OPEN_READONLY = 0x0040,  // 0x80 has the same effect
    OPEN_READONLY_BITS = 0x00C0,
    OPEN_AUTOINDENT = 0x0100,
    OPEN_CREATE = 0x10000,
    // Read the text from standard input ("-" on the command line) into a new,
    // modified buffer of the given name.
    OPEN_STANDARD_INPUT = 0x100000,
    // The caller goes back to waiting for input at once: a big file may be
    // shown before it is all read (load_pass).
    OPEN_IN_STEPS = 0x200000,
};

constexpr int MAX_PATH_LEN = 255;
constexpr int MAX_BUFFERS = 256;

struct Buffer {
    char name[MAX_PATH_LEN + 1] = {};
    uint32_t flags = 0;
    FileStamp file_stamp;  // unknown for buffers of no file, and after a failed save
    Line* first_line = nullptr;
    Line* top_line = nullptr;
    Line* cursor_line = nullptr;
    int cursor_index = 0;
    int cursor_column = 0;
    int scroll_column = 0;
    int wrap_column = 0;
    Line* anchor_line = nullptr;
    int anchor_index = 0;
    int selection_span = 0;
    int line_number_cache = -1;
    Line* line_number_line = nullptr;
    int top_index_cache = -1;
    Line* top_index_line = nullptr;
    int visible_count = -1;
    // Lines of the buffer and the last of them, kept by loading and every edit
    // primitive; -1 and null unknown (buffer_line_count counts them once).
    int line_count = -1;
    Line* last_line = nullptr;
    // The last line shown (the last line, or the outermost closed fold header
    // that hides it) as the last walk to the end of the visible lines found it,
    // and its number (-1: not counted yet). Both hold while line_links_version
    // is still last_shown_version (see known_last_shown).
    Line* last_shown = nullptr;
    int last_shown_number = -1;
    uint64_t last_shown_version = 0;
    UndoRecord* undo = nullptr;
    UndoRecord* redo = nullptr;
    int last_command = -1;
    SyntaxDef* syntax = nullptr;
    // The next line the fold pass of a fresh load looks at; null once the
    // whole buffer is folded (see start_fold_pass).
    Line* fold_pass = nullptr;
    // Lines the fold pass has left shown so far.
    int fold_pass_shown = 0;
    // Large blocks that a fresh load carved line texts from (map_memory);
    // freed with the buffer. Lines keep working one by one (see set_block_text).
    std::vector<LoadBlock> load_blocks;
};

// The buffer list: entry 0 is the current buffer, the rest in MRU order.
extern Buffer* buffers[MAX_BUFFERS];
extern int buffer_count;

inline Buffer* current_buffer() { return buffer_count ? buffers[0] : nullptr; }

// A new empty buffer record with one empty line (not in the list); null on
// out of memory (reported).
Buffer* new_buffer(const char* name, uint32_t flags);
void free_buffer(Buffer* buffer);
// Appends at the end / inserts at entry 0; false when the list is full.
bool append_buffer(Buffer* buffer);
bool insert_buffer_first(Buffer* buffer);
// Moves entry i to entry 0.
void make_current(int i);
// Takes entry i out of the list (does not free it).
void remove_buffer(int i);
int buffer_index(const Buffer* buffer);

Buffer* get_kill_buffer();
void clear_kill_buffer(bool remove);

// The buffer's number of lines and its last line, counted only when not known.
int buffer_line_count(Buffer* buffer);
Line* buffer_last_line(Buffer* buffer);
// Remembers the last line shown, which a walk over the visible lines has just
// reached (number -1 when the walk did not count the lines).
void note_last_shown(Buffer* buffer, Line* line, int number);
// The last line shown and its number when a walk found it since the lines'
// links last changed, else null. A number the walk did not count is counted
// from the line count: only the lines folded under the line are walked.
Line* known_last_shown(Buffer* buffer, int& number);

// Frees every buffer and empties the list (tests and shut-down).
void free_all_buffers();

// Hook filled by the undo subsystem; frees an undo or redo list.
void free_undo_list(UndoRecord* list);
