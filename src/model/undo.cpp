/*
 * Logs edits into undo groups and plays a group back to reverse them. Recording goes through
 * record_edit_in, which keeps the newest run open in the group's own fields and moves it into the
 * byte array when the edit type or the position changes. replay_group takes these entries off the
 * end and makes the inverse edits through the edit primitives, handing them the opposite list to
 * log into, so Undo and Redo share one routine. Growing may move a group, so a caller must store
 * the pointer it gets back.
 */
#include "model/undo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "config/config.h"
#include "display/message_line.h"
#include "loop/commands.h"
#include "edit/movement.h"
#include "edit/view.h"
#include "model/buffer.h"
#include "model/edit_primitives.h"
#include "model/undo_internal.h"

namespace {

// Runs are stored with 16-bit counts; a longer run is split into several.
constexpr int MAX_RUN = 0xFFFF;

// Low byte first, whatever the machine's byte order: 300 becomes 44, 1.
void put16(unsigned char* at, int value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

int get16(const unsigned char* at) { return at[0] | at[1] << 8; }

void put32(unsigned char* at, int value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
}

// Assembled in an unsigned value, so that the top byte can be shifted up without overflowing a
// signed int.
int get32(const unsigned char* at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
    return static_cast<int>(value);
}

UndoRecord* allocate_group(int size) {
    auto* group = static_cast<UndoRecord*>(std::malloc(sizeof(UndoRecord) + size));
    if (!group) return nullptr;
    *group = UndoRecord{nullptr, 1, 0, UNDO_NONE, 0, 0, size};
    return group;
}

// Makes room for k more bytes. On failure the group is unusable: recording
// only part of an edit would make every older group replay at the wrong place.
bool grow(UndoRecord*& group, int k) {
    // A group is enlarged even when the bytes would just fit: with used 13, k 3 and size 16 the
    // new size is 13 + 3 + 16 = 32.
    if (group->used + k < group->size) return true;
    int size = group->used + k + UNDO_INITIAL_SIZE;
    auto* grown = static_cast<UndoRecord*>(std::realloc(group, sizeof(UndoRecord) + size));
    // A failed realloc leaves the old block allocated, so record_edit_in can still free the list
    // through group.
    if (!grown) return false;
    grown->size = size;
    group = grown;
    return true;
}

// Adds count and type behind the entries so far. For a deleted run the text is already in the
// array, so these three bytes land right after it.
bool close_run(UndoRecord*& group) {
    if (group->run_type == UNDO_NONE) return true;
    if (!grow(group, 3)) return false;
    unsigned char* at = group->data() + group->used;
    put16(at, group->run_count);
    at[2] = static_cast<unsigned char>(group->run_type);
    group->used += 3;
    group->run_type = UNDO_NONE;
    group->run_count = 0;
    return true;
}

bool append_position(UndoRecord*& group) {
    if (!grow(group, 7)) return false;
    unsigned char* at = group->data() + group->used;
    put32(at, group->line);
    put16(at + 4, group->index);
    at[6] = UNDO_POSITION;
    group->used += 7;
    return true;
}

void cursor_position(Buffer* buffer, int& line, int& index) {
    line = buffer_cursor_line_number(buffer);
    index = buffer->cursor_index;
}

// Puts the cursor of the current buffer at a recorded position, opening the
// folds that hide it.
void go_to_position(int line, int index) {
    Buffer* buffer = current_buffer();
    goto_line(line);
    buffer->cursor_index = std::min(index, static_cast<int>(buffer->cursor_line->length));
    buffer->cursor_column = buffer_display_column(buffer, buffer->cursor_line, buffer->cursor_index);
    adjust_horizontal();
}

}  // namespace

int buffer_cursor_line_number(Buffer* buffer) {
    if (buffer == current_buffer()) return cursor_line_number();
    Line* cursor = buffer->cursor_line;
    // The cached number holds for one Line pointer; once the cursor is on another line, the count
    // starts again from the first line.
    if (buffer->line_number_cache > 0 && buffer->line_number_line == cursor) return buffer->line_number_cache;
    int number = 1;
    for (Line* walk = buffer->first_line; walk && walk != cursor; walk = walk->next()) ++number;
    buffer->line_number_cache = number;
    buffer->line_number_line = cursor;
    return number;
}

void free_undo_list(UndoRecord* list) {
    while (list) {
        UndoRecord* older = list->older;
        std::free(list);
        list = older;
    }
}

UndoRecord* new_undo_group(UndoRecord* list) {
    if (UndoLevels <= 0) {
        free_undo_list(list);
        return nullptr;
    }
    int line = 1, index = 0;
    if (Buffer* buffer = current_buffer()) cursor_position(buffer, line, index);
    // A command that changed nothing leaves its group empty. Moving that group to the cursor saves
    // an allocation and keeps it from using up an undo level.
    if (list && undo_group_empty(list)) {
        list->line = line;
        list->index = index;
    } else {
        UndoRecord* group = allocate_group(UNDO_INITIAL_SIZE);
        if (!group) return list;
        group->line = line;
        group->index = index;
        group->older = list;
        list = group;
    }
    UndoRecord* keep = list;
    // The newest group is not counted: with UndoLevels 2 it stays with the two behind it, and the
    // fourth and older ones are freed.
    for (int i = 0; i < UndoLevels && keep->older; ++i) keep = keep->older;
    free_undo_list(keep->older);
    keep->older = nullptr;
    return list;
}

// An insertion is logged with the cursor already past the new text. Typing three letters from
// index 0 moves the header index to 3 and run_count to 3 without storing a byte; an insertion
// elsewhere then writes 3 bytes for the run and 7 for its position, making used 10.
UndoRecord* record_edit_in(Buffer* buffer, UndoRecord* group, int type, int n, const unsigned char* bytes) {
    if (!group) return nullptr;
    if (group == buffer->undo && (group->run_count + n > UNDO_LIMIT || group->used + n > UNDO_LIMIT)) {
        show_message_text("Warning: operation is too big to be undone", 1);
        // group is the head of buffer->undo here, so it is freed as well, and the caller must take
        // the null.
        free_undo_list(buffer->undo);
        free_undo_list(buffer->redo);
        buffer->undo = buffer->redo = nullptr;
        return nullptr;
    }
    int line, index;
    cursor_position(buffer, line, index);
    int advance = type == UNDO_INSERTED ? n : 0;
    bool ok = true;
    if (line == group->line && index == group->index + advance) {
        group->index = index;
    } else {
        // Run first, position second: read from the end, the position comes up before the run it
        // belongs to, and replay moves there first.
        ok = close_run(group) && append_position(group);
        group->line = line;
        group->index = index;
    }
    // A line break or join counts as one unit, whatever n is.
    int units = type == UNDO_BREAKS || type == UNDO_JOINED ? 1 : n;
    if (ok && (type != group->run_type || group->run_count + units > MAX_RUN)) {
        ok = close_run(group);
        group->run_type = type;
    }
    if (ok && type == UNDO_DELETED) {
        ok = grow(group, n);
        if (ok) {
            std::memcpy(group->data() + group->used, bytes, n);
            group->used += n;
        }
    }
    if (!ok) {
        free_undo_list(group);
        return nullptr;
    }
    group->run_count += units;
    return group;
}

UndoRecord* record_edit(UndoRecord* group, int type, int n, const unsigned char* bytes) {
    Buffer* buffer = current_buffer();
    if (!buffer) return group;
    return record_edit_in(buffer, group, type, n, bytes);
}

// Starts with the open run in the header, then repeatedly loads the entry before it into run_type
// and run_count until no bytes are left. The cursor moves first, so that the new group in other
// opens at the place of the first inverse edit.
UndoRecord* replay_group(UndoRecord* group, UndoRecord* other) {
    Buffer* buffer = current_buffer();
    if (group->line > 0 && group->index >= 0) go_to_position(group->line, group->index);
    other = new_undo_group(other);
    const unsigned char* data = group->data();
    for (;;) {
        int n = group->run_count;
        if (n > 0) {
            bool ok = true;
            if (group->run_type == UNDO_INSERTED) {
                // The recorded position is the end of the inserted text, so the cursor goes back n
                // units to delete forward from its start.
                move_back(n);
                ok = delete_units(buffer, n, &other) == 0;
            } else if (group->run_type == UNDO_BREAKS || group->run_type == UNDO_JOINED) {
                for (int i = 0; i < n && ok; ++i) {
                    ok = split_line(buffer, &other);
                    // Back before the new break, the cursor is where the deletion happened, and
                    // cursor_line is the first half, the line whose missing line end is marked
                    // below.
                    if (ok) move_back(1);
                    if (ok && group->run_type == UNDO_JOINED) buffer->cursor_line->no_line_end = 1;
                }
            } else if (group->run_type == UNDO_DELETED) {
                // Lowering used by n makes it the offset of the deleted text, which lies directly
                // before its count. The bytes stay readable because the inverse is logged into
                // another allocation.
                group->used -= n;
                ok = insert_text(buffer, data + group->used, n, &other);
                if (ok) move_back(n);
            }
            group->run_count = 0;
            if (!ok) break;
        }
        if (group->used == 0) break;
        int type = data[group->used - 1];
        // Several positions may follow one another; the one read last, nearest the run, decides
        // where the cursor ends up.
        while (type == UNDO_POSITION) {
            group->used -= 7;
            int line = get32(data + group->used);
            int index = get16(data + group->used + 4);
            go_to_position(line, index);
            type = group->used ? data[group->used - 1] : 0;
        }
        group->run_type = type;
        group->run_count = 0;
        if (group->used >= 3) {
            group->used -= 3;
            group->run_count = get16(data + group->used);
        }
    }
    std::free(group);
    return other;
}

// Redo positions are line numbers and byte indexes in the text as Undo left it; after another edit
// they could point elsewhere.
void discard_redo_after_edit(Buffer* buffer) {
    if (buffer->undo && undo_group_empty(buffer->undo)) return;
    free_undo_list(buffer->redo);
    buffer->redo = nullptr;
}

// Undo and Redo: replay the newest non-empty group of one list into the other.
static void replay_newest(UndoRecord* Buffer::*from, UndoRecord* Buffer::*to, const char* empty_message) {
    Buffer* buffer = current_buffer();
    if (!buffer) return;
    // Empty groups are dropped first, otherwise the command would use one up without a visible
    // change.
    while (buffer->*from && undo_group_empty(buffer->*from)) {
        UndoRecord* older = (buffer->*from)->older;
        std::free(buffer->*from);
        buffer->*from = older;
    }
    if (!(buffer->*from)) {
        show_message_text(empty_message, 1);
        return;
    }
    UndoRecord* group = buffer->*from;
    buffer->*from = group->older;
    group->older = nullptr;
    UndoRecord* other = buffer->*to;
    // While the list head is null, the group being filled is never equal to buffer->undo, so the
    // size limit in record_edit_in cannot free the lists in the middle of a Redo.
    buffer->*to = nullptr;
    buffer->*to = replay_group(group, other);
}

void cmd_undo(KeyCode) { replay_newest(&Buffer::undo, &Buffer::redo, "The undo list is empty"); }
void cmd_redo(KeyCode) { replay_newest(&Buffer::redo, &Buffer::undo, "The redo list is empty"); }
