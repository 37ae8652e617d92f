/*
 * Tests the modal prompts: confirm, the open mode chooser, text and number prompts, alerts and the
 * abort check. They wait for input through the host, so a test queues its keys and peek steps
 * first and then makes the call, which consumes them. The text prompts share edit_line, which
 * edits the caller's buffer in place and returns 13, 10 or 27 for how it ended. The abort tests
 * instead push keys straight into the terminal queue, because check_abort looks only at what has
 * already arrived.
 */
#include "ui/prompts.h"

#include <cerrno>
#include <cstring>
#include <vector>
#include <string>

#include "config/config.h"
#include "display/message_line.h"
#include "loop/key_reader.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/confirm.h"
#include "ui/line_editor.h"
#include "ui_fixture.h"
#include "util/text.h"

namespace {

class PromptTest : public UiTest {
protected:
    // Runs one prompt on a copy of initial and returns the text left in the buffer. The 61 bytes
    // hold the maximum of 60 characters and the terminator, so initial must fit in them too.
    std::string prompt(const char* initial, int* result = nullptr) {
        char buffer[61];
        std::strcpy(buffer, initial);
        int r = prompt_string("Browse", buffer, 60, is_any_char);
        if (result) *result = r;
        return buffer;
    }
};

TEST_F(PromptTest, ConfirmAnswers) {
    const struct {
        const char* name;
        int code;
        bool expected;
    } cases[] = {{"Enter at once is No", -1, false}, {"y is Yes", 'y', true}, {"Y is Yes", 'Y', true},
                 {"n is No", 'n', false},             {"Esc is No", 27, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A code of -1 stands for Enter pressed at once, which accepts the answer highlighted at
        // the start.
        if (c.code < 0) special(VK_ENTER);
        else key(c.code);
        EXPECT_EQ(confirm("Close", "Abandon changes to ", "a.txt"), c.expected);
        EXPECT_TRUE(script_used_exactly());
    }
    // Left then Enter: the highlight moves to Yes.
    special(VK_LEFT);
    special(VK_ENTER);
    EXPECT_TRUE(confirm("Close", "Abandon changes to ", "a.txt"));
}

TEST_F(PromptTest, ConfirmRightClickIsNo) {
    mouse(40, 12, 2);
    mouse(40, 12, 0);
    EXPECT_FALSE(confirm("Quit", "Really quit", nullptr));
}

// The box is the text plus 14 columns: 24 + 14 = 38, placed at (80 - 38) / 2 - 1 = 20. "No" starts
// at column 41, after the border, 14 blanks and the 6 characters of "Yes" and its gap, and carries
// the highlight.
TEST_F(PromptTest, ConfirmBoxLayout) {
    // "Abandon changes to a.txt": 24 characters, so 38 wide at x 20, y 9.
    std::string top, text, answers;
    int no_attr = 0;
    peek([&] {
        top = row_text(9, 20, 38);
        text = row_text(11, 20, 38);
        answers = row_text(13, 20, 38);
        no_attr = attr_at(41, 13);
    });
    key('n');
    confirm("Close", "Abandon changes to ", "a.txt");
    EXPECT_EQ(top, "+-Close" + std::string(30, '-') + "+");
    EXPECT_EQ(text, "|   Abandon changes to a.txt?" + std::string(8, ' ') + "|");
    EXPECT_EQ(answers, "|" + std::string(14, ' ') + "Yes   No" + std::string(14, ' ') + "|");
    EXPECT_EQ(no_attr, NormCol);
}

// The calls form one sequence, because the chooser remembers its last choice between them. Home
// moves to the first row, whose value is 4, so the starting choice 1 is not the first row and the
// returned values do not follow the row order.
TEST_F(PromptTest, OpenModeChooserStartsOnBinaryAndKeepsTheLastChoice) {
    special(VK_ENTER);
    EXPECT_EQ(choose_open_mode(), 1);
    special(VK_DOWN);
    special(VK_ENTER);
    EXPECT_EQ(choose_open_mode(), 2);
    special(VK_ENTER);
    EXPECT_EQ(choose_open_mode(), 2);
    special(VK_HOME);
    special(VK_ENTER);
    EXPECT_EQ(choose_open_mode(), 4);
    key(27);
    EXPECT_EQ(choose_open_mode(), -1);
}

// The first key decides what happens to the default. A character replaces it, and Delete or
// Backspace erases it whole. A cursor key keeps it and turns it into ordinary text, so Left puts
// the caret before the last o and x gives "foxo".
TEST_F(PromptTest, TypingOverADefaultAnswer) {
    const struct {
        const char* name;
        std::vector<int> specials;  // special keys first
        const char* typed;
        const char* expected;
    } cases[] = {
        {"typing replaces the default", {}, "x", "x"},
        {"Right first keeps it", {VK_RIGHT}, "x", "foox"},
        {"Home first inserts in front", {VK_HOME}, "x", "xfoo"},
        {"Left first inserts before the last", {VK_LEFT}, "x", "foxo"},
        {"Delete first erases it", {VK_DELETE}, "", ""},
        {"Enter keeps it", {}, "", "foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int vk : c.specials) special(vk);
        chars(c.typed);
        special(VK_ENTER);
        int result = 0;
        EXPECT_EQ(prompt("foo", &result), c.expected);
        EXPECT_EQ(result, 13);
        EXPECT_TRUE(script_used_exactly());
    }
    key(8);
    special(VK_ENTER);
    EXPECT_EQ(prompt("foo"), "");  // Backspace first
    // The a replaces "foo" and ends the default state, so the later Backspace removes only the b.
    chars("ab");
    key(8);
    chars("c");
    special(VK_ENTER);
    EXPECT_EQ(prompt("foo"), "ac");
}

// The result separates Enter (13) from Ctrl+Enter (10). Esc, Ctrl+G and Ctrl+C are all reported as
// 27, so a caller has one cancel value to test.
TEST_F(PromptTest, PromptEndings) {
    const struct {
        int code, modifiers;
        int expected;
    } cases[] = {
        {KEY_SPECIAL + VK_ENTER, 0, 13},
        {KEY_SPECIAL + VK_ENTER, MOD_CTRL, 10},
        {27, 0, 27},
        {7, MOD_CTRL, 27},
        {3, MOD_CTRL, 27},
    };
    for (const auto& c : cases) {
        key(c.code, c.modifiers);
        int result = 0;
        prompt("", &result);
        EXPECT_EQ(result, c.expected);
    }
    EXPECT_TRUE(script_used_exactly());
}

// The filter drops the quotes and angle brackets without using up length, so five letters get in.
// The limit of 5 then refuses f, g and h, although the buffer has room for two more.
TEST_F(PromptTest, FilterAndMaximumLength) {
    char buffer[8] = "";
    chars("a<b\"c>d'efgh");
    special(VK_ENTER);
    EXPECT_EQ(prompt_string("Search file spec", buffer, 5, is_file_char), 13);
    EXPECT_STREQ(buffer, "abcde");
}

// The highlight tells the user that typing will replace the text. Right keeps the default, and the
// field goes back to the interface colour.
TEST_F(PromptTest, DefaultAnswerShowsHighlightedInTheBox) {
    // Box width 68 (60 + 8) at x = (80 - 68) / 2 - 1 = 5, y = 10; the field at column 10 of row 12.
    std::string title, field;
    int field_attr = 0, later_attr = 0;
    peek([&] {
        title = row_text(10, 5, 16);
        field = row_text(12, 10, 6);
        field_attr = attr_at(10, 12);
    });
    special(VK_RIGHT);
    peek([&] { later_attr = attr_at(10, 12); });
    special(VK_ENTER);
    prompt("foo");
    EXPECT_EQ(title, "+-Browse--------");
    EXPECT_EQ(field, "foo   ");
    EXPECT_EQ(field_attr, NormCol);
    EXPECT_EQ(later_attr, UICol);
}

// The field is 54 wide: "... " takes 4 cells and leaves 50 for the end of the text, so characters
// 20 to 69 show. The caret stands just behind them at column 5 + 54 = 59.
TEST_F(PromptTest, FieldShowsTheTailOfALongText) {
    char buffer[256];
    std::string text;
    for (int i = 0; i < 70; ++i) text += static_cast<char>('a' + i % 26);
    std::strcpy(buffer, text.c_str());
    std::string shown;
    int caret = -1;
    peek([&] {
        shown = row_text(3, 5, 56);
        caret = screen.caret_col;
    });
    special(VK_ENTER);
    // edit_line draws its field at the current cursor position, so the cursor is placed before the
    // call.
    term_goto(5, 3);
    EXPECT_EQ(edit_line(buffer, 255, 54, is_file_char, nullptr, false, nullptr, false), 13);
    EXPECT_EQ(shown, "... " + text.substr(20) + "  ");
    EXPECT_EQ(caret, 5 + 54);
}

TEST_F(PromptTest, TypedCharactersTakeTheFieldsEncoding) {
    // A UTF-8 field stores é as its two bytes and steps over it whole; an
    // 8-bit field stores its code page 437 byte and refuses a character
    // without one, saying so.
    const struct {
        const char* name;
        bool utf8;
        CharFilter filter;
        const char* expected;
        const char* message;
    } cases[] = {{"UTF-8", true, is_any_char, "\xC3\xA9" "ab", ""},
                 {"8-bit", false, is_any_char, "\x82" "b", "No such character in this file's code page"},
                 {"numbers only", true, is_number_char, "oldb", ""}};
    // In the UTF-8 case the field reads éa日x, Backspace before x takes all three bytes of 日, b
    // goes in, and the last Backspace removes x. In the 8-bit case 日 never got in, so the same
    // Backspace takes the a. In the numeric case the refused é keeps "old" and ends its default
    // state; a, x and b pass as parts of a hexadecimal number, giving "oldax", "oldx", "oldbx" and
    // finally "oldb".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[32] = "old";
        message_text[0] = 0;
        key(KEY_UNICODE | 0xE9);
        key('a');
        key(KEY_UNICODE | 0x65E5);  // no code page 437 glyph
        key('x');
        special(VK_LEFT);
        key(8);  // takes the character before x, whole
        key('b');
        special(VK_RIGHT);
        key(8);
        special(VK_ENTER);
        term_goto(0, 3);
        EXPECT_EQ(edit_line(buffer, 30, 0, c.filter, nullptr, false, nullptr, c.utf8), 13);
        EXPECT_STREQ(buffer, c.expected);
        EXPECT_STREQ(message_text, c.message);
    }
}

int hook_calls = 0;
// A return of 1 tells the editor that the key is used up, and 0 lets it act on the key. The hook
// may change the text and the caret through its pointers; here the length stays the same.
int upper_hook(KeyCode key, char* buffer, int* length, int* position) {
    ++hook_calls;
    if (key == 'u') {
        for (int i = 0; i < *length; ++i) buffer[i] = static_cast<char>(std::toupper(buffer[i]));
        *position = 0;
        return 1;
    }
    return 0;
}

// After an inserted character the editor calls the hook once more with -1, so it can react to the
// new text. A key the hook consumes brings no such second call, which is why u counts once and x
// twice.
TEST_F(PromptTest, KeyHookConsumesKeysAndHearsEveryChange) {
    char buffer[32] = "ab";
    hook_calls = 0;
    chars("u");    // consumed: "AB", position 0, and the default is no longer replaced
    chars("x");    // inserted at 0
    special(VK_ENTER);
    term_goto(0, 3);
    EXPECT_EQ(edit_line(buffer, 30, 0, is_any_char, upper_hook, false, nullptr, false), 13);
    EXPECT_STREQ(buffer, "xAB");
    EXPECT_EQ(hook_calls, 4);  // u, x, the -1 after x, Enter
}

int hook_mouse_calls = 0;
// Its result ends the edit: the editor returns the 13 as if Enter had been pressed, with the text
// the hook wrote into the buffer.
int name_from_mouse(int, int, char* buffer, int*) {
    ++hook_mouse_calls;
    std::strcpy(buffer, "picked");
    return 13;
}

TEST_F(PromptTest, MouseModeHandsPressesToTheHook) {
    char buffer[32] = "old";
    hook_mouse_calls = 0;
    // A press without a release is enough for the hook to be called.
    mouse(10, 10, 1);
    term_goto(0, 3);
    EXPECT_EQ(edit_line(buffer, 30, 0, is_any_char, nullptr, true, name_from_mouse, false), 13);
    EXPECT_STREQ(buffer, "picked");
    EXPECT_EQ(hook_mouse_calls, 1);
}

// Without a mouse hook the left button acts as Enter and the right one as Esc, wherever the
// pointer is. The default text stays as it was.
TEST_F(PromptTest, MouseButtonsEndAPlainPrompt) {
    int result = 0;
    click(40, 12);
    EXPECT_EQ(prompt("foo", &result), "foo");
    EXPECT_EQ(result, 13);
    mouse(40, 12, 2);
    mouse(40, 12, 0);
    prompt("foo", &result);
    EXPECT_EQ(result, 27);
}

// The prefix sets the base: 0x1F is 31 and 017 is 1 * 8 + 7 = 15. In 08 the leading 0 means octal
// and 8 is no octal digit, so reading stops at 0. With nothing typed, Enter returns the current
// value 7.
TEST_F(PromptTest, NumberPrompt) {
    const struct {
        int current;
        const char* typed;
        int expected;
    } cases[] = {{0, "0x1F", 31}, {0, "017", 15}, {0, "08", 0}, {5, "12", 12}, {7, "", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        chars(c.typed);
        special(VK_ENTER);
        EXPECT_EQ(prompt_number("Goto line", c.current), c.expected);
        EXPECT_FALSE(prompt_cancelled);
    }
    key(27);
    // Cancelling returns the current value, just as plain Enter does, so a caller must look at
    // prompt_cancelled to tell them apart.
    EXPECT_EQ(prompt_number("Tab size", 4), 4);
    EXPECT_TRUE(prompt_cancelled);
    // A current value of 0 shows an empty field; -5 and "-" cannot be typed.
    std::string field;
    peek([&] { field = row_text(12, 30, 6); });
    // The minus sign is filtered out and only the 3 arrives, so the result is positive.
    chars("-3");
    special(VK_ENTER);
    EXPECT_EQ(prompt_number("Goto line", 0), 3);
    EXPECT_EQ(field, "      ");
}

TEST_F(PromptTest, AlertIgnoresKeysTypedBeforeIt) {
    // This key is in the terminal queue before the alert opens, while the scripted y comes once it
    // waits. If x were not discarded it would dismiss the alert unread, and y would be left over
    // in the script.
    term_push_key('x', 0);
    std::string shown;
    peek([&] { shown = row_text(10, 19, 42); });
    key('y');
    alert("Not recording a macro");
    EXPECT_TRUE(script_used_exactly());
    EXPECT_FALSE(input_pending());
    // Width 21 + 20 = 41 at x = (80 - 41) / 2 - 1 = 18.
    EXPECT_EQ(row_text(10, 18, 41), std::string(41, ' '));
    EXPECT_NE(shown.find("Error"), std::string::npos);
}

TEST_F(PromptTest, AlertShowsTheMessageUntilAClick) {
    std::string line;
    // The message starts 5 columns inside the box, at 18 + 5 = 23.
    peek([&] { line = row_text(12, 23, 21); });
    click(1, 1);
    alert("Not recording a macro");
    EXPECT_EQ(line, "Not recording a macro");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(PromptTest, CheckAbortHandsBackOtherKeysInOrder) {
    // These tests call read_key directly, so an empty script must not supply a cancel of its own.
    script.cancel_when_dry = false;
    term_push_key('a', 0);
    term_push_key('b', 0);
    term_push_key('c', 0);
    EXPECT_FALSE(check_abort());
    EXPECT_EQ(read_key().key, 'a');
    EXPECT_EQ(read_key().key, 'b');
    EXPECT_EQ(read_key().key, 'c');

    message_text[0] = 0;
    term_push_key('d', 0);
    term_push_key(27, 0);
    term_push_key('e', 0);
    // The Esc drops the d typed before it, but the e typed after it stays and is the next key
    // read.
    EXPECT_TRUE(check_abort());
    EXPECT_STREQ(message_text, "Abort");
    EXPECT_EQ(read_key().key, 'e');
}

// A long operation checks between its steps, so keys typed during it arrive
// over several checks.
TEST_F(PromptTest, CheckAbortKeepsTheTypingOrderOverSeveralChecks) {
    // Keys handed back by a later check have to go behind those of earlier ones. If they were put
    // in front, the three checks would give c, b, a.
    script.cancel_when_dry = false;
    for (int key : {'a', 'b', 'c'}) {
        term_push_key(key, 0);
        EXPECT_FALSE(check_abort());
    }
    EXPECT_EQ(read_key().key, 'a');
    EXPECT_EQ(read_key().key, 'b');
    EXPECT_EQ(read_key().key, 'c');
}

// The second check has to drop the a as well, although the first one had already read it and
// handed it back.
TEST_F(PromptTest, AbortDropsTheKeysEarlierChecksHandedBack) {
    script.cancel_when_dry = false;
    term_push_key('a', 0);
    EXPECT_FALSE(check_abort());
    term_push_key(27, 0);
    EXPECT_TRUE(check_abort());
    EXPECT_FALSE(input_pending());
}

TEST_F(PromptTest, StartupErrorScreen) {
    // Row 3 is expected to be blank, so an error left by an earlier call must not show up there.
    errno = 0;
    term_push_key('x', 0);  // typed ahead: discarded
    key('q');
    EXPECT_EQ(startup_error("Illegal tab size"), 'q');
    EXPECT_EQ(row_text(1, 0, 5), "Error");
    EXPECT_EQ(row_text(2, 0, 16), "Illegal tab size");
    EXPECT_EQ(row_text(3, 0, 13), std::string(13, ' '));
    EXPECT_EQ(row_text(4, 0, 13), "  Press a key");
}

}  // namespace

namespace {

// With no host nothing can deliver a key, so a wait has to give up instead of hanging. The results
// are the cancel values, which leave the text alone and abandon nothing. The alert goes to stderr,
// where the message can still be seen.
TEST_F(PromptTest, WithoutAHostModalWaitsEndAsCancelled) {
    host = nullptr;
    int result = 0;
    EXPECT_EQ(prompt("foo", &result), "foo");
    EXPECT_EQ(result, 27);
    EXPECT_FALSE(confirm("Quit", "Abandon Changes", nullptr));
    EXPECT_EQ(choose_open_mode(), -1);
    testing::internal::CaptureStderr();
    alert("Line too long");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Line too long"), std::string::npos);
}

}  // namespace
