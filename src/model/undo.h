// Undo and redo groups: each buffer keeps a list of groups from the newest to
// the oldest, one group per run of identical commands.
//
// A group packs what its edits did into one byte array that is written forward
// and read backward; every entry ends with its type byte:
//   deleted bytes       the bytes, count (16-bit LE), UNDO_DELETED
//   deleted line breaks count (16-bit LE), UNDO_BREAKS
//   deleted joins       count (16-bit LE), UNDO_JOINED  (places where loading split
//                       a long line, without a line end in the file)
//   inserted bytes      count (16-bit LE), UNDO_INSERTED  (a line break is one byte)
//   position            line (32-bit LE), index (16-bit LE), UNDO_POSITION
// The open run and the header position (line, index) are the newest part of
// the group; they are stored only when the type or the position changes, so
// typing a paragraph costs a few bytes.
#pragma once
#include <cstdint>

struct Buffer;

enum : int {
    UNDO_NONE = 0,
    UNDO_DELETED = 1,
    UNDO_BREAKS = 2,
    UNDO_INSERTED = 3,
    UNDO_POSITION = 4,
    UNDO_JOINED = 5,
};

// Largest amount of deleted text in one group, and longest run.
constexpr int UNDO_LIMIT = 16384;
constexpr int UNDO_INITIAL_SIZE = 16;

struct UndoRecord {
    UndoRecord* older;
    int line;       // 1-based file-order line of the open run's position
    int index;      // byte index of that position
    int run_type;   // UNDO_NONE, UNDO_DELETED, UNDO_BREAKS or UNDO_INSERTED
    int run_count;  // bytes, or line breaks for UNDO_BREAKS
    int used;
    int size;
    // The data area follows the record in the same allocation.
    unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};

inline bool undo_group_empty(const UndoRecord* group) { return group->used == 0 && group->run_type == UNDO_NONE; }

// Opens a group at the cursor of the current buffer (or reuses an empty newest
// one) and trims the list to UndoLevels groups behind it. UndoLevels <= 0
// frees the list and returns null.
UndoRecord* new_undo_group(UndoRecord* list);
// Logs one edit at the current buffer's cursor; returns the (possibly moved)
// group, which the caller stores back into its list head. Null when nothing is
// recorded any more (no group, or the size warning dropped the lists).
UndoRecord* record_edit(UndoRecord* group, int type, int n, const unsigned char* bytes);
// Undoes one group in the current buffer, recording the inverse into a new group
// of `other`; frees the group and returns the new head of `other`.
UndoRecord* replay_group(UndoRecord* group, UndoRecord* other);
void free_undo_list(UndoRecord* list);

// After a command other than Undo and Redo: frees the buffer's redo list when
// the command changed text (the newest undo group holds a change) or the undo
// list is empty.
void discard_redo_after_edit(Buffer* buffer);
