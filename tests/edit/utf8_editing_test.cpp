// Cursor movement and editing in UTF-8 buffers: the unit is the character.
#include <algorithm>
#include <string>
#include <vector>

#include "../model/edit_fixture.h"
#include "config/config.h"
#include "display/message_line.h"
#include "edit/typing.h"
#include "term/keys.h"
#include "util/utf8.h"

namespace {

// é (2 bytes), 日 (3 bytes, 2 cells), e + combining acute (3 bytes), 😀 (4 bytes, 2 cells)
const std::string E_ACUTE = "\xC3\xA9", NICHI = "\xE6\x97\xA5", E_MARK = "e\xCC\x81", GRIN = "\xF0\x9F\x98\x80";

// Checks cursor positions as byte indexes and columns as screen cells, two numbers that drift
// apart as soon as a line holds more than ASCII. TabSize must stay equal to the tab width given to
// utf8_column in the long line test.
class Utf8Editing : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        TabSize = 4;
        LoadTabSize = 0;
    }
    void load8(const std::vector<std::string>& lines) { load(lines, BUF_UTF8); }
    // KEY_UNICODE marks the key as a code point. Without it a value such as 0x82 is taken as a
    // code page 437 byte.
    void type_code_point(uint32_t cp) { run(C_INSERT, KEY_UNICODE | static_cast<int>(cp)); }
    // Returns the cursor index after each step, so a stop in the middle of a character shows up in
    // the list.
    std::vector<int> walk(CommandId command, int steps) {
        std::vector<int> at;
        for (int i = 0; i < steps; ++i) {
            run(command);
            at.push_back(b->cursor_index);
        }
        return at;
    }
};

TEST_F(Utf8Editing, LeftAndRightStepOverWholeCharacters) {
    load8({"a" + E_ACUTE + NICHI + E_MARK + GRIN + "z"});
    put_cursor(1, 0);
    // The stops are sums of byte lengths: 1, then 2, 3, 3, 4 and 1 more. There is none at 7,
    // between the e and its combining mark.
    EXPECT_EQ(walk(C_RIGHT_CHAR, 6), (std::vector<int>{1, 3, 6, 9, 13, 14}));
    EXPECT_EQ(walk(C_LEFT_CHAR, 6), (std::vector<int>{13, 9, 6, 3, 1, 0}));
    run(C_END_OF_LINE);
    EXPECT_EQ(b->cursor_column, 8);  // a é 日(2) é 😀(2) z
}

// The wanted column is kept apart from the real one. On the wide line the cursor stands in column
// 2; going down from there instead of from 3 would give index 2.
TEST_F(Utf8Editing, UpAndDownKeepTheCellColumnAndSnapToACharacterStart) {
    load8({"abcdef", NICHI + NICHI + NICHI, "ab" + E_ACUTE + "cd"});
    put_cursor(1, 3);  // column 3
    run(C_DOWN_LINE);
    EXPECT_EQ(b->cursor_index, 3);  // the second 日 covers columns 2-3: its start
    run(C_DOWN_LINE);
    EXPECT_EQ(b->cursor_index, 4);  // a b é c: column 3 is c
    run(C_UP_LINE);
    run(C_UP_LINE);
    EXPECT_EQ(b->cursor_index, 3);  // the column is kept through the wide line
}

TEST_F(Utf8Editing, WordsIncludeUnicodeLettersAndDigits) {
    load8({"na" + E_ACUTE + "ve " + NICHI + "本 x"});
    put_cursor(1, 0);
    run(C_RIGHT_WORD);
    // "na", é, "ve" and the blank take 2 + 2 + 2 + 1 bytes.
    EXPECT_EQ(b->cursor_index, 7);  // past "naéve "
    run(C_SELECT_WORD);
    EXPECT_EQ(b->anchor_index, 7);
    EXPECT_EQ(b->cursor_index, 13);  // 日本
    put_cursor(1, 13);
    run(C_LEFT_WORD);
    EXPECT_EQ(b->cursor_index, 7);
}

// A base letter and its combining mark go together, 3 bytes in one step. Index 8 is then the end
// of 日: 1 + 4 + 3.
TEST_F(Utf8Editing, BackspaceAndDeleteRemoveWholeCharacters) {
    load8({"x" + E_MARK + GRIN + NICHI + "y"});
    put_cursor(1, 1);
    run(C_DELETE_NEXT);
    EXPECT_EQ(text(), "x" + GRIN + NICHI + "y");
    put_cursor(1, 8);
    run(C_DELETE_PREVIOUS);
    EXPECT_EQ(text(), "x" + GRIN + "y");
    EXPECT_EQ(b->cursor_index, 5);
    run(C_DELETE_PREVIOUS);
    EXPECT_EQ(text(), "xy");
    EXPECT_EQ(b->cursor_column, 1);
}

TEST_F(Utf8Editing, TypedCharactersInsertUtf8AndUndoWithTheTypingAroundThem) {
    load8({""});
    put_cursor(1, 0);
    type("caf");
    type_code_point(0xE9);
    type_code_point(0x65E5);
    type_code_point(0x1F600);
    type("!");
    EXPECT_EQ(text(), "caf" + E_ACUTE + NICHI + GRIN + "!");
    EXPECT_EQ(b->cursor_column, 9);
    // Plain keys and code points share one undo group, so a single undo empties the line.
    run(C_UNDO);
    EXPECT_EQ(text(), "");
}

// One typed character replaces one shown character whatever their lengths: "a" takes the place of
// 3 bytes, and é that of the e together with its mark.
TEST_F(Utf8Editing, OverwriteReplacesAWholeCharacter) {
    load8({NICHI + E_MARK + "z"});
    put_cursor(1, 0);
    run(C_INSERT_MODE);
    type("a");
    type_code_point(0xE9);
    EXPECT_EQ(text(), "a" + E_ACUTE + "z");
}

TEST_F(Utf8Editing, EightBitBufferTakesTheCodePage437ByteOrRefusesTheCharacter) {
    load({"x"});
    put_cursor(1, 1);
    type_code_point(0xE9);  // é is 0x82 in code page 437
    EXPECT_EQ(text(), "x\x82");
    // Cleared so that a message found afterwards can only come from the refused character.
    message_text[0] = 0;
    type_code_point(0x65E5);
    EXPECT_EQ(text(), "x\x82");
    EXPECT_NE(std::string(message_text), "");
}

TEST_F(Utf8Editing, ByteKeysOfTheBinaryPickerBecomeTheirGlyphInAUtf8Buffer) {
    load8({""});
    put_cursor(1, 0);
    run(C_INSERT, 0x82);  // é of code page 437
    run(C_INSERT, 0x01);  // a control stays a control
    EXPECT_EQ(text(), E_ACUTE + "\x01");
}

TEST_F(Utf8Editing, CaseChangeTransposeKeepCharactersWhole) {
    load8({E_ACUTE + "t" + E_MARK + "\xD0\xB6 x"});
    put_cursor(1, 0);
    run(C_UPPER_CASE);
    EXPECT_EQ(text(), "\xC3\x89T" "E\xCC\x81\xD0\x96 x");  // ÉTÉЖ
    // The upper case forms are as long as the lower case ones here, so the word still ends at 2 +
    // 1 + 3 + 2.
    EXPECT_EQ(b->cursor_index, 8);
    load8({"a" + NICHI + GRIN});
    put_cursor(1, 8);
    run(C_TRANSPOSE);
    EXPECT_EQ(text(), "a" + GRIN + NICHI);
    EXPECT_EQ(b->cursor_index, 8);
    put_cursor(1, 1);
    run(C_TRANSPOSE);
    EXPECT_EQ(text(), GRIN + "a" + NICHI);
    // The cursor stays between the two exchanged characters. The one before it now has 4 bytes
    // instead of 1, so the index moves from 1 to 4.
    EXPECT_EQ(b->cursor_index, 4);
}

TEST_F(Utf8Editing, DeleteWordTakesAUnicodeWordAndItsBlanks) {
    load8({NICHI + "本  x"});
    put_cursor(1, 0);
    run(C_DELETE_WORD);
    EXPECT_EQ(text(), "x");
}

// Compares display_column, which keeps what it learned about a line, with a count made from the
// start of the line. Edits at scattered places would expose a kept column that was not corrected.
TEST_F(Utf8Editing, ColumnsOfALongLineFollowEveryEdit) {
    std::string text;
    while (text.size() < 3000) text += NICHI + "ab\t" + E_MARK + " " + GRIN;
    load8({text});
    Line* line = line_at(b, 1);
    auto fresh = [&](int index) { return utf8_column(line->text, line->length, index, 4); };
    // Edits at places before, inside and after what the columns already know.
    const int places[] = {2990, 10, 1500, 2999, 0, 700, 2200, 5};
    unsigned seed = 7;
    for (int place : places) {
        // Asking for the column of the line's end before each edit gives the kept columns
        // something to get wrong.
        EXPECT_EQ(display_column(line, line->length), fresh(line->length));
        // The place is cut to the line's length and moved back to a character start, since earlier
        // edits shift the bytes and an edit must not begin inside a character.
        b->cursor_index = char_start(line, std::min(place, static_cast<int>(line->length)));
        // A fixed seed repeats the same edits on each run, and unsigned arithmetic may wrap. Bit
        // 16 chooses between typing and deleting, bit 17 which character to type.
        seed = seed * 1103515245 + 12345;
        if (seed >> 16 & 1) {
            type_code_point(seed >> 17 & 1 ? 0x65E5 : 0x301);  // a wide character or a combining mark
        } else {
            run(C_DELETE_NEXT);
        }
        for (int index : {0, 100, 1024, 1500, 2048, 2990, static_cast<int>(line->length)}) {
            int at = char_start(line, std::min(index, static_cast<int>(line->length)));
            EXPECT_EQ(display_column(line, at), fresh(at)) << "after an edit at " << place << ", index " << at;
        }
    }
}

}  // namespace
