/*
 * Drives the character picker with queued keys and checks the code it returns, where -1 stands for
 * a cancelled choice. Keys are queued before the call, which uses them up and ends on Enter, Esc,
 * Ctrl+C or a press outside the box. The picker keeps its last code between calls, so the fixture
 * resets it around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "../support/buffer_fixture.h"
#include "../ui/ui_fixture.h"
#include "edit/binary_char.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "term/keys.h"
#include "term/screen.h"

namespace {

class BinaryChar : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        reset_binary_char();
    }
    void TearDown() override {
        free_all_buffers();
        reset_binary_char();
        UiTest::TearDown();
    }
    int pick(const std::string& typed) {
        chars(typed);
        key(13);
        return pick_binary_char();
    }
};

TEST_F(BinaryChar, HexDigitsShiftIntoTheCode) {
    struct Case {
        const char* typed;
        int code;
    } cases[] = {{"41", 0x41}, {"09", 9}, {"ff", 255}, {"FF", 255}, {"1c", 0x1C}, {"141", 0x41}, {"7", 7}};
    // Each digit moves the code up four bits and the low eight are kept: "141" goes 0x1, 0x14,
    // 0x141, which leaves 0x41.
    for (const Case& c : cases) {
        reset_binary_char();
        EXPECT_EQ(pick(c.typed), c.code) << c.typed;
    }
}

TEST_F(BinaryChar, OtherLettersSelectByInitialAndArrowsWrap) {
    EXPECT_EQ(pick("g"), 0x47) << "the first item whose character is g in either case";
    // The remembered 0x47 becomes 0x7F and then 0xFF, so one step right wraps to 0; one step down
    // then adds a row of sixteen, giving 0x10.
    chars("ff");
    special(VK_RIGHT);
    key(13);
    EXPECT_EQ(pick_binary_char(), 0);
    special(VK_DOWN);
    key(13);
    EXPECT_EQ(pick_binary_char(), 0x10);
}

TEST_F(BinaryChar, ReopensOnTheCodeChosenLast) {
    EXPECT_EQ(pick("a9"), 0xA9);
    key(13);
    EXPECT_EQ(pick_binary_char(), 0xA9);
}

TEST_F(BinaryChar, CancelledByEscCtrlCAndAClickOutside) {
    key(27);
    EXPECT_EQ(pick_binary_char(), -1);
    key(3, MOD_CTRL);
    EXPECT_EQ(pick_binary_char(), -1);
    click(2, 2);
    EXPECT_EQ(pick_binary_char(), -1);
    EXPECT_EQ(script.dry_waits, 0) << "the press outside cancelled, not the end of the script";
}

TEST_F(BinaryChar, TableHasDigitHeadingsAndRules) {
    // The box stands at column 11, row (25 - 21) / 2.
    std::string top, rule, row_4;
    uint16_t corner = 0, foot = 0, right = 0;
    peek([&] {
        top = row_text(4, 11, 56);
        rule = row_text(5, 11, 56);
        // Codes 0x00 to 0x0F stand on screen row 6, so the row of 0x40 is 6 + 4 = 10.
        row_4 = row_text(10, 11, 56);
        // The text shows a plain + here, so the cell itself is read to tell which box character it
        // holds; column 15 is 11 + 4.
        corner = screen.rows[5][15].ch;
        right = screen.rows[5][66].ch;
        foot = screen.rows[22][15].ch;
    });
    key(27);
    pick_binary_char();
    EXPECT_EQ(top, "|      0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F  |");
    EXPECT_EQ(rule.substr(0, 5), "|   +");
    EXPECT_EQ(rule.substr(5, 50), std::string(50, '-'));
    EXPECT_EQ(row_4, "| 4 |  @  A  B  C  D  E  F  G  H  I  J  K  L  M  N  O  |");
    EXPECT_EQ(corner, BOX_TL);
    EXPECT_EQ(right, BOX_RT);
    EXPECT_EQ(foot, BOX_BT);
}

TEST_F(BinaryChar, CommandTypesTheByteEvenATab) {
    Buffer* b = make_current_buffer({"ab"});
    b->cursor_index = 1;
    chars("09");
    key(13);
    cmd_binary_char(0);
    EXPECT_EQ(line_text(b->first_line), "a\tb");
    key(27);
    cmd_binary_char(0);
    EXPECT_EQ(line_text(b->first_line), "a\tb");
}

}  // namespace
