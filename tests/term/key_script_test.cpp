/*
 * Checks the parser that turns a text notation for keys, mouse actions, waits and dumps into a
 * list of tokens. Each test hands a script to parse_key_script and looks at the returned
 * KeyScript: on success ok() holds and tokens carry an action, its values and a position; on
 * failure error, line and column tell what went wrong and where, and tokens is empty. Tables cover
 * single keys and errors, separate tests cover strings, mouse tokens and blank scripts, and a last
 * one feeds the parser scripts put together by a fixed pseudo-random sequence.
 */
#include "term/headless/key_script.h"

#include <gtest/gtest.h>

#include "term/keys.h"

namespace {

// The expected part of a key token. Shift has a flag of its own and does not show up in modifiers,
// while alt shows up both in modifiers and as hold_alt.
struct KeyEvent {
    int code, modifiers;
    bool shift, hold_alt;
};

struct KeyTokenCase {
    const char* script;
    KeyEvent event;
};

std::ostream& operator<<(std::ostream& out, const KeyTokenCase& c) { return out << c.script; }

class KeyTokenTest : public ::testing::TestWithParam<KeyTokenCase> {};

TEST_P(KeyTokenTest, MapsOntoTheRawEventOfAWindowHost) {
    KeyScript script = parse_key_script(GetParam().script);
    // ASSERT stops here with the parser's message; going on would index tokens[0] of an empty
    // list.
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.tokens.size(), 1u);
    const ScriptToken& t = script.tokens[0];
    const KeyEvent& e = GetParam().event;
    EXPECT_EQ(t.action, ScriptAction::key);
    EXPECT_EQ(t.code, e.code);
    EXPECT_EQ(t.modifiers, e.modifiers);
    EXPECT_EQ(t.shift, e.shift);
    EXPECT_EQ(t.hold_alt, e.hold_alt);
}

constexpr int S = KEY_SPECIAL, C = MOD_CTRL, A = MOD_ALT;

// With ctrl a letter becomes its control code, its low five bits: 'q' is 0x71 and 'Q' is 0x51, and
// both give 0x11 = 17. ctrl+Backspace turns 8 into 127. Shift changes 'a' to 'A' but leaves 0xE9
// as it is and just sets the flag. Key names ignore case, as pgdn shows. A UTF-8 character arrives
// as one code point, so the bytes e6 97 a5 give 0x65E5 under KEY_UNICODE.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTokenTest,
    ::testing::Values(KeyTokenCase{"a", {'a', 0, false, false}}, KeyTokenCase{"+", {'+', 0, false, false}},
                      KeyTokenCase{"Enter", {S + 0x0D, 0, false, false}},
                      KeyTokenCase{"ctrl+Enter", {S + 0x0D, C, false, false}},
                      KeyTokenCase{"Tab", {9, 0, false, false}}, KeyTokenCase{"shift+Tab", {9, 0, true, false}},
                      KeyTokenCase{"Esc", {27, 0, false, false}}, KeyTokenCase{"Backspace", {8, 0, false, false}},
                      KeyTokenCase{"ctrl+Backspace", {127, C, false, false}},
                      KeyTokenCase{"ctrl+q", {17, C, false, false}}, KeyTokenCase{"ctrl+Q", {17, C, false, false}},
                      KeyTokenCase{"ctrl+]", {0x1D, C, false, false}},
                      KeyTokenCase{"alt+f", {'f', A, false, true}},
                      KeyTokenCase{"ctrl+alt+Enter", {S + 0x0D, C | A, false, true}},
                      KeyTokenCase{"shift+a", {'A', 0, true, false}},
                      KeyTokenCase{"ctrl+shift+Right", {S + 0x27, C, true, false}},
                      KeyTokenCase{"PgUp", {S + 0x21, 0, false, false}},
                      KeyTokenCase{"pgdn", {S + 0x22, 0, false, false}},
                      KeyTokenCase{"F1", {S + 0x70, 0, false, false}},
                      KeyTokenCase{"shift+F1", {S + 0x70, 0, true, false}},
                      KeyTokenCase{"F10", {S + 0x79, 0, false, false}},
                      KeyTokenCase{"Insert", {S + 0x2D, 0, false, false}},
                      KeyTokenCase{"Delete", {S + 0x2E, 0, false, false}},
                      KeyTokenCase{"\xc3\xa9", {KEY_UNICODE | 0xE9, 0, false, false}},
                      KeyTokenCase{"alt+\xe6\x97\xa5", {KEY_UNICODE | 0x65E5, A, false, true}},
                      KeyTokenCase{"shift+\xc3\xa9", {KEY_UNICODE | 0xE9, 0, true, false}}));

TEST(KeyScriptTest, StringTypesItsCharactersWithEscapes) {
    KeyScript script = parse_key_script(R"("a\"b\\c\n")");
    ASSERT_TRUE(script.ok()) << script.error;
    std::vector<int> codes;
    for (const ScriptToken& t : script.tokens) codes.push_back(t.code);
    EXPECT_EQ(codes, (std::vector<int>{'a', '"', 'b', '\\', 'c', '\\', 'n'}));
}

TEST(KeyScriptTest, StringIsUtf8AndTypesEachCharacterOnce) {
    // A byte that is not UTF-8 still types itself, a code page byte.
    KeyScript script = parse_key_script("\"caf\xc3\xa9 \xe6\x97\xa5\xf0\x9f\x98\x80\xe2\x96\x92\x82\" x");
    ASSERT_TRUE(script.ok()) << script.error;
    std::vector<int> codes;
    for (const ScriptToken& t : script.tokens) codes.push_back(t.code);
    EXPECT_EQ(codes, (std::vector<int>{'c', 'a', 'f', KEY_UNICODE | 0xE9, ' ', KEY_UNICODE | 0x65E5,
                                       KEY_UNICODE | 0x1F600, KEY_UNICODE | 0x2592, 0x82, 'x'}));
    // The opening quote is column 1, "caf" 2 to 4, the accented letter 5, the space 6, the three
    // characters after it 7 to 9, the closing quote 10, the space 11 and x 12. The lone byte 0x82,
    // shaped like a UTF-8 continuation byte, adds no column.
    EXPECT_EQ(script.tokens.back().column, 12);  // columns count characters
    KeyScript bad = parse_key_script("\xe6\x97\xa5 ctrl+\xc3\xa9");
    EXPECT_EQ(bad.error, "ctrl+\xc3\xa9 types nothing");
    // The three-byte character fills column 1 and the space column 2, so the failing token starts
    // at 3, not at byte 5.
    EXPECT_EQ(bad.column, 3);
}

TEST(KeyScriptTest, LineEndInAStringTypesEnter) {
    KeyScript script = parse_key_script("\"x\ny\"");
    ASSERT_EQ(script.tokens.size(), 3u);
    // The same code as the Enter token gives, not a plain 10 or 13.
    EXPECT_EQ(script.tokens[1].code, KEY_SPECIAL + VK_ENTER);
}

TEST(KeyScriptTest, MouseWaitDumpAndAltAlone) {
    KeyScript script = parse_key_script("click:3,4 rclick:0,1\n dclick:10,2 drag:1,2-30,5 move:7,8 wait:250 dump alt");
    ASSERT_TRUE(script.ok()) << script.error;
    ASSERT_EQ(script.tokens.size(), 8u);
    const auto& t = script.tokens;
    EXPECT_EQ(t[0].action, ScriptAction::click);
    EXPECT_EQ(t[0].col, 3);
    EXPECT_EQ(t[0].row, 4);
    EXPECT_EQ(t[1].action, ScriptAction::rclick);
    EXPECT_EQ(t[2].action, ScriptAction::dclick);
    EXPECT_EQ(t[2].line, 2);
    EXPECT_EQ(t[2].column, 2);
    EXPECT_EQ(t[3].action, ScriptAction::drag);
    EXPECT_EQ(t[3].col2, 30);
    EXPECT_EQ(t[3].row2, 5);
    EXPECT_EQ(t[4].action, ScriptAction::move);
    EXPECT_EQ(t[5].action, ScriptAction::wait);
    EXPECT_EQ(t[5].ms, 250);
    EXPECT_EQ(t[6].action, ScriptAction::dump);
    // alt without a plus is an action of its own; alt+f is a key token with hold_alt set.
    EXPECT_EQ(t[7].action, ScriptAction::alt);
}

TEST(KeyScriptTest, EmptyScriptHasNoTokens) {
    KeyScript script = parse_key_script(" \n\t ");
    EXPECT_TRUE(script.ok());
    EXPECT_TRUE(script.tokens.empty());
}

struct ErrorCase {
    const char* script;
    int line, column;
    const char* error;
};

std::ostream& operator<<(std::ostream& out, const ErrorCase& c) { return out << c.script; }

class KeyScriptErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(KeyScriptErrorTest, ReportsWhereTheScriptWentWrong) {
    KeyScript script = parse_key_script(GetParam().script);
    EXPECT_FALSE(script.ok());
    EXPECT_EQ(script.error, GetParam().error);
    EXPECT_EQ(script.line, GetParam().line);
    EXPECT_EQ(script.column, GetParam().column);
    // One error drops the whole script, including good tokens before it such as the "a b" of the
    // first case.
    EXPECT_TRUE(script.tokens.empty());
}

// An unterminated string is reported at its opening quote: in the third case \" does not close the
// second string, which began in column 6. "ctrl++" reads the second plus as the key and finds no
// control code for it, while "ctrl+" has no key left and counts as an unknown name. ctrl+m and
// ctrl+J are refused although other letters work with ctrl.
INSTANTIATE_TEST_SUITE_P(
    Errors, KeyScriptErrorTest,
    ::testing::Values(ErrorCase{"a b\n  Enterr", 2, 3, "unknown key \"Enterr\""},
                      ErrorCase{"dump \"abc", 1, 6, "unterminated string"},
                      ErrorCase{"\"ok\" \"a\\\"", 1, 6, "unterminated string"},
                      ErrorCase{"click:3", 1, 1, "bad click \"click:3\""},
                      ErrorCase{"drag:1,2-3", 1, 1, "bad drag \"drag:1,2-3\""},
                      ErrorCase{"wait:-5", 1, 1, "bad wait \"wait:-5\""},
                      ErrorCase{"ctrl+1", 1, 1, "ctrl+1 types nothing"}, ErrorCase{"x ctrl++", 1, 3, "ctrl++ types nothing"},
                      ErrorCase{"ctrl+", 1, 1, "unknown key \"ctrl+\""},
                      ErrorCase{"ctrl+m", 1, 1, "ctrl+m types nothing"}, ErrorCase{"a ctrl+J", 1, 3, "ctrl+J types nothing"},
                      ErrorCase{"F11", 1, 1, "unknown key \"F11\""}));

}  // namespace

namespace {

// Scripts made of the notation's own pieces, shuffled: the parser must take
// every one without reading past its end, and place every token and error.
TEST(KeyScriptTest, ShuffledPiecesParseOrFailWithAPosition) {
    // 0xc3 and 0xa9 are the two halves of one UTF-8 character, so they can land next to each other
    // or apart, also inside a string or after a modifier.
    const char* pieces[] = {"\"", "\\", "ctrl+", "alt+", "shift+", "click:", "drag:", "wait:", ",", "-", "1",
                            "99", " ", "\n", "a", "Enter", "F1", "dump", "alt", "\xc3", "\xa9", "\xe2\x96\x92"};
    // A fixed seed gives the same scripts in each run, so a failure can be repeated; the text is
    // printed with it.
    unsigned seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        int count = static_cast<int>(seed % 12);
        for (int i = 0; i < count; ++i) {
            // Unsigned arithmetic wraps by definition, so overflow is fine here. The piece is
            // picked from the upper bits because the low bits of such a generator repeat after
            // short periods.
            seed = seed * 1103515245 + 12345;
            text += pieces[(seed >> 16) % (sizeof pieces / sizeof pieces[0])];
        }
        KeyScript script = parse_key_script(text);
        if (!script.ok()) {
            EXPECT_GE(script.line, 1) << text;
            EXPECT_GE(script.column, 1) << text;
            continue;
        }
        for (const ScriptToken& t : script.tokens) {
            EXPECT_GE(t.line, 1) << text;
            EXPECT_GE(t.column, 1) << text;
        }
    }
}

}  // namespace
