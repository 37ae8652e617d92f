/*
 * Edits small buffers and checks what the undo and redo lists then hold and bring back. Some tests
 * call the edit primitives directly; these first open a group with new_undo_group and pass
 * &b->undo, so the exact record can be inspected. The others type and run commands as a user
 * would, leaving the grouping to the commands. Undo and redo mirror each other: replaying a group
 * from one list yields the opposite group for the other.
 */
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "edit_fixture.h"
#include "model/edit_primitives.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies just the stored bytes. A run still open is held in run_type, run_count, line and index,
// so it does not appear here.
Bytes data_of(const UndoRecord* group) { return Bytes(group->data(), group->data() + group->used); }

class UndoTest : public EditTest {};

// In the stored form the type byte follows its operand, and counts and positions are
// little-endian: a position is four bytes of line, two of index, then UNDO_POSITION.
TEST_F(UndoTest, RecordFormatByteForByte) {
    load({"hello", "world"});
    b->undo = new_undo_group(b->undo);
    insert_text(b, "ab", 2, &b->undo);  // one inserted run, still open
    EXPECT_EQ(b->undo->line, 1);
    // An inserted run is placed at its end: two bytes typed at index 0 give index 2.
    EXPECT_EQ(b->undo->index, 2);
    EXPECT_EQ(b->undo->run_type, UNDO_INSERTED);
    EXPECT_EQ(b->undo->run_count, 2);
    EXPECT_EQ(b->undo->used, 0);

    put_cursor(2, 1);
    delete_chars(b, 2, &b->undo);  // "or": closes the run, stores the old position
    put_cursor(1, 7);
    delete_chars(b, 1, &b->undo);  // the line break
    EXPECT_EQ(text(), "abhellowld");
    Bytes expected = {
        0x02, 0x00, UNDO_INSERTED,                          // 2 inserted bytes
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, UNDO_POSITION,  // ... ending at line 1, index 2
        'o',  'r',  0x02, 0x00, UNDO_DELETED,               // "or" deleted
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, UNDO_POSITION,  // ... at line 2, index 1
    };
    EXPECT_EQ(data_of(b->undo), expected);
    EXPECT_EQ(b->undo->line, 1);
    EXPECT_EQ(b->undo->index, 7);
    // The joined break is still an open run, which is why the expected bytes above stop at the
    // position stored before it.
    EXPECT_EQ(b->undo->run_type, UNDO_BREAKS);
    EXPECT_EQ(b->undo->run_count, 1);

    UndoRecord* group = b->undo;
    // The group is taken off b->undo before the replay, which returns the opposite group as the
    // new head of the list passed in.
    b->undo = nullptr;
    b->redo = replay_group(group, b->redo);
    EXPECT_EQ(text(), "hello\nworld");
    EXPECT_EQ(check_line_invariants(b), "");
    b->undo = replay_group(b->redo, nullptr);
    b->redo = nullptr;
    EXPECT_EQ(text(), "abhellowld");
}

TEST_F(UndoTest, GroupGrowsSixteenBytesBeyondWhatItNeeds) {
    load({"0123456789012345678901234567890123456789"});
    b->undo = new_undo_group(b->undo);
    EXPECT_EQ(b->undo->size, UNDO_INITIAL_SIZE);
    delete_chars(b, 20, &b->undo);
    // The 20 deleted bytes must be stored, as the text no longer has them; their count stays in
    // the open run and takes no space yet.
    EXPECT_EQ(b->undo->used, 20);
    EXPECT_EQ(b->undo->size, 0 + 20 + UNDO_INITIAL_SIZE);
}

// Inserted bytes are still in the text, so typing only raises run_count and the record need not
// grow with it.
TEST_F(UndoTest, TypingAThousandCharactersCostsOneRun) {
    load({""});
    std::string paragraph;
    for (int i = 0; i < 1000; ++i) paragraph += "lorem ipsum "[i % 12];
    type(paragraph);
    ASSERT_NE(b->undo, nullptr);
    EXPECT_EQ(b->undo->older, nullptr);
    EXPECT_EQ(b->undo->run_count, 1000);
    EXPECT_LT(sizeof(UndoRecord) + b->undo->size, 100u);
    run(C_UNDO);
    EXPECT_EQ(text(), "");
}

TEST_F(UndoTest, UndoAndRedoTyping) {
    load({"xy"});
    put_cursor(1, 1);
    type("abc");
    run(C_UNDO);
    EXPECT_EQ(text(), "xy");
    EXPECT_EQ(b->cursor_index, 1);
    run(C_REDO);
    EXPECT_EQ(text(), "xabcy");
    EXPECT_EQ(b->cursor_index, 4);
}

TEST_F(UndoTest, MovementBreaksTheGroup) {
    load({"0123"});
    type("ab");
    // The cursor steps over '0' to index 3, so "cd" starts a second group and each undo removes
    // one pair.
    run(C_RIGHT_CHAR);
    type("cd");
    EXPECT_EQ(text(), "ab0cd123");
    run(C_UNDO);
    EXPECT_EQ(text(), "ab0123");
    run(C_UNDO);
    EXPECT_EQ(text(), "0123");
}

// The bytes go in the order e, d, c but must return as "cde", with the cursor back behind the 'e'.
TEST_F(UndoTest, BackspacesComeBackInOrder) {
    load({"abcdef"});
    put_cursor(1, 5);
    for (int i = 0; i < 3; ++i) run(C_DELETE_PREVIOUS);
    EXPECT_EQ(text(), "abf");
    run(C_UNDO);
    EXPECT_EQ(text(), "abcdef");
    EXPECT_EQ(b->cursor_index, 5);
}

// The tag is set on the first line only. After the undo both halves carry 7, so the split hands
// the joined line's tag to the new line.
TEST_F(UndoTest, UndoingAJoinSplitsAtTheSamePlaceKeepingTheTag) {
    load({"one", "two"});
    line_at(b, 1)->set_tag(7);
    put_cursor(1, 3);
    run(C_DELETE_NEXT);
    EXPECT_EQ(text(), "onetwo");
    run(C_UNDO);
    EXPECT_EQ(text(), "one\ntwo");
    EXPECT_EQ(line_at(b, 1)->tag(), 7);
    EXPECT_EQ(line_at(b, 2)->tag(), 7);
    EXPECT_EQ(cursor_number(), 1);
    EXPECT_EQ(b->cursor_index, 3);
}

TEST_F(UndoTest, UndoLevelsLimitsTheGroupsKept) {
    UndoLevels = 2;
    load({""});
    for (char c : std::string("abcde")) {
        type(std::string(1, c));
        // Left and right cancel out, leaving the cursor in place but ending the group, so the five
        // letters make five groups. With two kept, undo removes 'e' and 'd' and the other three
        // calls find the list empty.
        run(C_LEFT_CHAR);
        run(C_RIGHT_CHAR);
    }
    for (int i = 0; i < 5; ++i) run(C_UNDO);
    EXPECT_EQ(text(), "abc");
    EXPECT_EQ(message_text, std::string("The undo list is empty"));
}

TEST_F(UndoTest, NoUndoLevelsMeansNoUndo) {
    UndoLevels = 0;
    load({""});
    type("abc");
    EXPECT_EQ(b->undo, nullptr);
    run(C_UNDO);
    EXPECT_EQ(message_text, std::string("The undo list is empty"));
    EXPECT_EQ(text(), "abc");
}

TEST_F(UndoTest, UndoOpensTheFoldThatHidesTheChange) {
    load({"header", "  hidden", "after"});
    put_cursor(2, 2);
    type("xy");
    close_fold(b, 1, 2);
    put_cursor(3, 0);
    run(C_UNDO);
    EXPECT_EQ(line(2), "  hidden");
    EXPECT_FALSE(is_fold_header(line_at(b, 1)));
    EXPECT_EQ(cursor_number(), 2);
    EXPECT_EQ(check_line_invariants(b), "");
}

// 20001 is both lines of 10000 plus the break between them. Older groups describe positions in a
// text that the unrecorded deletion has changed, so they cannot be kept.
TEST_F(UndoTest, TooBigAnOperationDropsBothListsButHappens) {
    std::string big(20000, 'x');
    load({"keep", big.substr(0, 10000), big.substr(0, 10000)});
    type("k");
    run(C_UNDO);
    ASSERT_NE(b->redo, nullptr);
    put_cursor(2, 0);
    b->undo = new_undo_group(b->undo);
    delete_chars(b, 20001, &b->undo);
    EXPECT_EQ(message_text, std::string("Warning: operation is too big to be undone"));
    EXPECT_EQ(b->undo, nullptr);
    EXPECT_EQ(b->redo, nullptr);
    EXPECT_EQ(text(), "keep\n");
}

TEST_F(UndoTest, EditAfterUndoDropsRedoButMovementKeepsIt) {
    load({"abc"});
    type("x");
    run(C_UNDO);
    // Moving leaves the text as it was, so the redo group still fits, and it is applied at its
    // recorded place rather than at the cursor.
    run(C_RIGHT_CHAR);
    EXPECT_NE(b->redo, nullptr);
    run(C_REDO);
    EXPECT_EQ(text(), "xabc");
    run(C_UNDO);
    type("y");
    EXPECT_EQ(b->redo, nullptr);
    run(C_REDO);
    EXPECT_EQ(message_text, std::string("The redo list is empty"));
}

TEST_F(UndoTest, DeletedLineComesBack) {
    load({"first", "second", "third"});
    put_cursor(2, 3);
    b->undo = new_undo_group(b->undo);
    delete_line(b, &b->undo);
    EXPECT_EQ(text(), "first\nthird");
    EXPECT_EQ(check_line_invariants(b), "");
    run(C_UNDO);
    EXPECT_EQ(text(), "first\nsecond\nthird");
    EXPECT_EQ(check_line_invariants(b), "");
}

TEST_F(UndoTest, LineCopyIsUndoneAsOneRun) {
    load({"top", "bottom"});
    put_cursor(2, 0);
    b->undo = new_undo_group(b->undo);
    insert_line_copy(b, line_at(b, 1), &b->undo);
    EXPECT_EQ(text(), "top\ntop\nbottom");
    EXPECT_EQ(b->undo->run_count, 4);
    EXPECT_EQ(cursor_number(), 3);
    EXPECT_EQ(check_line_invariants(b), "");
    run(C_UNDO);
    EXPECT_EQ(text(), "top\nbottom");
}

}  // namespace
