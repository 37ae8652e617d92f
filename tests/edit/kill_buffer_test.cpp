/*
 * Drives the cut, copy, paste and kill commands on small buffers and compares the buffer text, the
 * kill buffer and the host clipboard with literal strings. Commands go through step, which runs
 * the handler and then records it in last_command, because a repeated cut appends to the kill
 * buffer while a cut after another command starts it again. Tests that use run directly skip that
 * record. The clipboard tests add a stub host that holds the clipboard in a string. Its pointer is
 * shared through the global host, so it is set after the base set-up and cleared before the base
 * tear-down.
 */
#include <cstring>
#include <string>
#include <vector>

#include "../model/edit_fixture.h"
#include "edit/clipboard.h"
#include "edit/kill_buffer.h"
#include "edit/view.h"
#include "loop/loop_state.h"
#include "term/host.h"
#include "term/input.h"
#include "term/pasted_text.h"
#include "../support/quiet_host.h"

namespace {

// A host whose clipboard the tests fill and read.
class ClipboardHost : public QuietHost {
public:
    std::string clipboard;
    // Kept apart from the string: a test that fills clipboard by hand must set this as well, or
    // clipboard_get_text reports failure and leaves its argument untouched.
    bool has_text = false;
    // Tells a clipboard that was never written from one that was written again with the same text.
    int puts = 0;

    bool clipboard_has_text() override { return has_text; }
    bool clipboard_put_text(const char* bytes, size_t length) override {
        // Takes the length rather than relying on a terminator, so a NUL inside the text would be
        // kept.
        clipboard.assign(bytes, length);
        has_text = true;
        ++puts;
        return true;
    }
    bool clipboard_get_text(std::string& text) override {
        if (!has_text) return false;
        text = clipboard;
        return true;
    }
};

class KillTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        // The global outlives a test. With -1 the first cut of a test can't be taken for the
        // repeat of a cut in the test before.
        last_command = -1;
    }
    void TearDown() override {
        // ClipboardTest points host at one of its own members, so the pointer has to go before the
        // fixture is destroyed.
        host = nullptr;
        EditTest::TearDown();
    }
    // As the main loop: the handler may ask, with -2, not to be seen as the
    // previous command.
    void step(CommandId command) { step_key(command, 0); }
    // The handler's own verdict is read after it has run: -2 turns into -1 in both the global and
    // the current buffer, anything else is replaced by the command just run.
    void step_key(CommandId command, KeyCode key) {
        run(command, key);
        if (last_command == -2) {
            last_command = -1;
            current_buffer()->last_command = -1;
        } else {
            last_command = command;
        }
    }
    // The cursor visits the anchor first because mark_block takes no position. The span is then
    // brought up to date by hand, as no command has moved the cursor to the other end.
    void select(int anchor_line, int anchor_index, int line, int index) {
        put_cursor(anchor_line, anchor_index);
        mark_block();
        put_cursor(line, index);
        update_selection_span();
    }
    std::string kill_text() const {
        Buffer* kill = find_kill_buffer();
        return kill ? buffer_text(kill) : "<none>";
    }
    // The undo list can be non-null while it holds nothing but empty groups, so its head alone
    // can't end the loop. The inner scan looks for a group with something in it and stops when
    // there is none.
    void undo_everything() {
        while (b->undo) {
            bool any = false;
            for (UndoRecord* g = b->undo; g; g = g->older) any = any || !undo_group_empty(g);
            if (!any) break;
            run(C_UNDO);
        }
    }
    void expect_invariants() {
        // The check returns a description of what is wrong, so an empty string is a pass and a
        // failure prints the reason.
        EXPECT_EQ(check_line_invariants(b), "");
        if (Buffer* kill = find_kill_buffer()) {
            EXPECT_EQ(check_line_invariants(kill), "") << "in the kill buffer";
        }
    }
};

TEST_F(KillTest, RepeatedCutsAppendLinesAndPasteBringsThemBack) {
    load({"one", "two", "three", "four"});
    prime_caches(b);
    for (int i = 0; i < 3; ++i) step(C_CUT);
    EXPECT_EQ(text(), "four");
    EXPECT_EQ(kill_text(), "one\ntwo\nthree\n");
    EXPECT_FALSE(find_kill_buffer()->flags & BUF_MODIFIED);
    expect_invariants();
    step(C_PASTE);
    EXPECT_EQ(text(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(cursor_number(), 4);
    EXPECT_EQ(b->cursor_index, 0);
    expect_invariants();
    undo_everything();
    EXPECT_EQ(text(), "one\ntwo\nthree\nfour");
    // One redo removes three lines, so the run of cuts forms a single undo group. The second redo
    // replays the paste.
    run(C_REDO);
    EXPECT_EQ(text(), "four");
    run(C_REDO);
    EXPECT_EQ(text(), "one\ntwo\nthree\nfour");
    expect_invariants();
}

TEST_F(KillTest, AnotherCommandBetweenCutsStartsTheKillBufferAfresh) {
    load({"a", "b", "c", "d"});
    step(C_CUT);
    // The move has to go through step to become the previous command. It also takes the cursor
    // from "b" to "c", which is why "c" is what the second cut takes.
    step(C_DOWN_LINE);
    step(C_CUT);
    EXPECT_EQ(text(), "b\nd");
    EXPECT_EQ(kill_text(), "c\n");
}

// The selection cut removes bytes 1 and 2 of "abcdef" and leaves "adef". The next cut takes that
// whole line and replaces "bc" in the kill buffer, though both commands are C_CUT.
TEST_F(KillTest, CutOfASelectionMakesTheNextCutStartAfresh) {
    load({"abcdef", "x", "y"});
    select(1, 1, 1, 3);
    step(C_CUT);
    EXPECT_EQ(kill_text(), "bc");
    step(C_CUT);
    EXPECT_EQ(kill_text(), "adef\n");
    EXPECT_EQ(text(), "x\ny");
}

// The last line has no line end to take, so an empty line stays behind and the kill buffer gets
// "two" without a newline. The cut starts at the line's beginning even with the cursor at index 1.
// Pasted back, such text joins the line it lands in: "twoone".
TEST_F(KillTest, CutOnTheLastLineTakesItsTextOnly) {
    load({"one", "two"});
    put_cursor(2, 1);
    step(C_CUT);
    EXPECT_EQ(text(), "one\n");
    EXPECT_EQ(kill_text(), "two");
    put_cursor(1, 0);
    step(C_PASTE);
    EXPECT_EQ(text(), "twoone\n");
    EXPECT_EQ(b->cursor_index, 3);
    expect_invariants();
}

TEST_F(KillTest, CutOfAFoldHeaderTakesItsHiddenLinesAndPasteRestoresThemUnfolded) {
    load({"f:", "  a", "  b", "g"});
    close_fold(b, 1, 3);
    prime_caches(b);
    step(C_CUT);
    EXPECT_EQ(text(), "g");
    EXPECT_EQ(kill_text(), "f:\n  a\n  b\n");
    expect_invariants();
    step(C_PASTE);
    EXPECT_EQ(text(), "f:\n  a\n  b\ng");
    // Walks with next rather than display_next, so a line hidden in a fold would be visited too.
    for (const Line* line = b->first_line; line; line = line->next()) EXPECT_FALSE(is_fold_header(line));
    expect_invariants();
    undo_everything();
    EXPECT_EQ(text(), "f:\n  a\n  b\ng");
    expect_invariants();
}

// Lines count from 1 and indexes from 0, as put_cursor takes them.
struct KillCase {
    const char* name;
    CommandId command;
    std::vector<std::string> lines;
    int line, index;
    const char* text_after;
    const char* killed;
    int fold_last = 0;  // > 0: line 1 is a closed fold hiding lines 2 ... fold_last
};

// Puts a newline between lines and none after the last, the form text() gives: {"foo", "bar"}
// becomes "foo\nbar".
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
}

TEST_F(KillTest, DeleteWordAndEmacsKill) {
    const KillCase cases[] = {
        {"word and the blanks after it", C_DELETE_WORD, {"foo  bar"}, 1, 0, "bar", "foo  "},
        {"word up to punctuation", C_DELETE_WORD, {"foo.bar"}, 1, 0, ".bar", "foo"},
        {"punctuation then a word", C_DELETE_WORD, {"(ab) c"}, 1, 0, ") c", "(ab"},
        {"blanks up to the next word", C_DELETE_WORD, {"   foo"}, 1, 0, "foo", "   "},
        {"a word at the line end keeps the line end", C_DELETE_WORD, {"foo", "bar"}, 1, 1, "f\nbar", "oo"},
        {"line end, empty lines and indentation", C_DELETE_WORD, {"abc", "", "", "   word"}, 1, 3, "abcword",
         "\n\n\n   "},
        {"at the end of the buffer nothing", C_DELETE_WORD, {"abc"}, 1, 3, "abc", ""},
        {"emacs kill takes the rest of the line", C_EMACS_KILL, {"hello world", "next"}, 1, 5, "hello\nnext",
         " world"},
        {"emacs kill at the line end joins", C_EMACS_KILL, {"hello", "next"}, 1, 5, "hellonext", "\n"},
        {"emacs kill at the end of a fold header takes the fold", C_EMACS_KILL, {"f:", "  a", "g"}, 1, 2, "f:g",
         "\n  a\n", 2},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.lines);
        if (c.fold_last) close_fold(b, 1, c.fold_last);
        prime_caches(b);
        put_cursor(c.line, c.index);
        step(c.command);
        EXPECT_EQ(text(), c.text_after);
        EXPECT_EQ(kill_text(), c.killed);
        expect_invariants();
        undo_everything();
        EXPECT_EQ(text(), joined(c.lines));
        free_all_buffers();
        // Neighbouring cases use the same command, and without this the next one would count as a
        // repeat of the last.
        last_command = -1;
    }
}

TEST_F(KillTest, RepeatedEmacsKillsAppend) {
    load({"hello world", "next"});
    put_cursor(1, 5);
    // The three kills take " world", then the line end, then "next", each added behind the one
    // before.
    for (int i = 0; i < 3; ++i) step(C_EMACS_KILL);
    EXPECT_EQ(text(), "hello");
    EXPECT_EQ(kill_text(), " world\nnext");
}

TEST_F(KillTest, CopyKeepsTheSelectionAndPasteInsertsPartialLinesAtTheCursor) {
    load({"abcd", "efgh"});
    select(1, 2, 2, 1);
    step(C_COPY);
    EXPECT_EQ(kill_text(), "cd\ne");
    EXPECT_STREQ(message_text, "Block copied");
    EXPECT_EQ(text(), "abcd\nefgh");
    EXPECT_TRUE(has_selection());
    // A paste replaces the selection, so it has to go before the paste can insert at the cursor.
    clear_selection();
    put_cursor(2, 4);
    step(C_PASTE);
    EXPECT_EQ(text(), "abcd\nefghcd\ne");
    EXPECT_EQ(cursor_number(), 3);
    EXPECT_EQ(b->cursor_index, 1);
    expect_invariants();
    run(C_UNDO);
    EXPECT_EQ(text(), "abcd\nefgh");
}

// The replaced "one" must not enter the kill buffer, since the paste reads its text from there and
// a second paste should give "two" again.
TEST_F(KillTest, PasteReplacesASelectionAndKeepsTheKillBuffer) {
    load({"one two three"});
    select(1, 4, 1, 7);
    step(C_COPY);
    select(1, 0, 1, 3);
    step(C_PASTE);
    EXPECT_EQ(text(), "two two three");
    EXPECT_EQ(kill_text(), "two");
}

// Here the replaced text does go to the kill buffer, unlike in a paste over a selection. The paste
// lands behind the typed X.
TEST_F(KillTest, TypingOverASelectionKeepsTheOldTextForPaste) {
    load({"one two"});
    select(1, 0, 1, 4);
    run(C_INSERT, 'X');
    EXPECT_EQ(text(), "Xtwo");
    EXPECT_EQ(kill_text(), "one ");
    step(C_PASTE);
    EXPECT_EQ(text(), "Xone two");
}

TEST_F(KillTest, InsideTheKillBufferCopyRefusesAndCutDeletesWithoutKeeping) {
    load({"one", "two"});
    step(C_CUT);
    Buffer* kill = find_kill_buffer();
    make_current(buffer_index(kill));
    b = kill;
    select(1, 0, 1, 2);
    step(C_COPY);
    EXPECT_STREQ(message_text, "Can't copy from the kill buffer into itself");
    clear_selection();
    put_cursor(1, 0);
    // The cut still deletes the line although the message refuses. The kill buffer held "one" and
    // an empty last line, so what remains is empty.
    step(C_CUT);
    EXPECT_STREQ(message_text, "Can't cut from the kill buffer into itself");
    EXPECT_EQ(text(), "");
    step(C_PASTE);
    EXPECT_STREQ(message_text, "Can't paste from the kill buffer into itself");
}

class ClipboardTest : public KillTest {
protected:
    ClipboardHost clipboard_host;
    void SetUp() override {
        KillTest::SetUp();
        // The pointer is borrowed, and KillTest::TearDown clears it while the member is still
        // alive.
        host = &clipboard_host;
    }
};

TEST_F(ClipboardTest, CopySendsTheSelectionWithLfBetweenLines) {
    load({"ab", "cd", "ef"});
    select(1, 1, 3, 1);
    step(C_CLIPBOARD_COPY);
    EXPECT_EQ(clipboard_host.clipboard, "b\ncd\ne");
    EXPECT_EQ(text(), "ab\ncd\nef");
}

TEST_F(ClipboardTest, CutRemovesTheSelectionAndSendsIt) {
    load({"ab", "cd"});
    select(1, 0, 2, 0);
    step(C_CLIPBOARD_CUT);
    EXPECT_EQ(text(), "cd");
    EXPECT_EQ(clipboard_host.clipboard, "ab\n");
    expect_invariants();
}

TEST_F(ClipboardTest, WithoutASelectionNothingIsSent) {
    load({"ab"});
    clipboard_host.clipboard = "old";
    step(C_CLIPBOARD_COPY);
    EXPECT_STREQ(message_text, "Nothing selected");
    step(C_CLIPBOARD_CUT);
    EXPECT_STREQ(message_text, "Nothing selected");
    EXPECT_EQ(clipboard_host.clipboard, "old");
    EXPECT_EQ(clipboard_host.puts, 0);
}

// CR LF, LF and a lone CR each count as one line end, and a NUL ends the text. The NUL case needs
// the explicit length 5, or the string itself would stop at "ab". The loaded "x" stays behind the
// pasted text and shows where it ended.
TEST_F(ClipboardTest, PasteSplitsAtEveryKindOfLineEnd) {
    const struct {
        std::string clipboard;
        const char* text_after;
    } cases[] = {
        {"a\r\nb\nc", "a\nb\ncx"},
        {"a\rb", "a\nbx"},
        {"a\n\nb\r\n", "a\n\nb\nx"},
        {std::string("ab\0cd", 5), "abx"},
    };
    for (const auto& c : cases) {
        load({"x"});
        clipboard_host.clipboard = c.clipboard;
        clipboard_host.has_text = true;
        step(C_CLIPBOARD_PASTE);
        EXPECT_EQ(text(), c.text_after) << c.clipboard;
        // A clipboard paste passes through the kill buffer, which therefore exists here and must
        // not look like a file with changes to save.
        EXPECT_FALSE(find_kill_buffer()->flags & BUF_MODIFIED);
        expect_invariants();
        run(C_UNDO);
        EXPECT_EQ(text(), "x");
        free_all_buffers();
    }
}

TEST_F(ClipboardTest, PasteWithAnEmptyClipboardSaysSo) {
    load({"x"});
    step(C_CLIPBOARD_PASTE);
    EXPECT_STREQ(message_text, "Clipboard data not available");
    EXPECT_EQ(text(), "x");
}

TEST_F(ClipboardTest, KillBufferTextLeavesWithLfLineEnds) {
    load({"x"});
    Buffer* kill = get_kill_buffer();
    const char text[] = "one\r\ntwo\n\nthree";
    // strlen leaves out the array's terminator, which is not part of the text.
    ASSERT_TRUE(fill_kill_buffer(kill, text, std::strlen(text)));
    EXPECT_EQ(buffer_text(kill), "one\ntwo\n\nthree");
    EXPECT_EQ(kill_text_for_clipboard(kill), "one\ntwo\n\nthree");
}

// An indented block with tabs, trailing blanks and UTF-8, pasted into a buffer
// that indents and wraps what is typed.
const std::string indented_block = "\tif (x) {\r\n        y = \"\xc3\xa9t\xc3\xa9\";  \r\n\t}\nlast words of a long line";

TEST_F(ClipboardTest, ClipboardPasteInsertsTheTextAsItIs) {
    load({"    ab"}, BUF_AUTOINDENT | BUF_UTF8);
    // With this wrap column, typing the block's long last line would break it, and auto-indent
    // would add blanks to its lines. The expected text has neither.
    b->wrap_column = 10;
    put_cursor(1, 4);
    clipboard_host.clipboard = indented_block;
    clipboard_host.has_text = true;
    step(C_CLIPBOARD_PASTE);
    EXPECT_EQ(text(), "    \tif (x) {\n        y = \"\xc3\xa9t\xc3\xa9\";  \n\t}\nlast words of a long lineab");
    expect_invariants();
}

TEST_F(ClipboardTest, BracketedPasteInsertsTheTextAsItIsInOneUndoStep) {
    load({"    ab"}, BUF_AUTOINDENT | BUF_UTF8);
    b->wrap_column = 10;
    put_cursor(1, 4);
    // The typed x gives the undo something to leave alone: taking back the paste must end at "
    // xab", not at "    ab".
    type("x");
    term_clear_pasted_text();
    term_push_pasted_text(indented_block);
    b->last_command = -1;  // as the main loop does for KEY_PASTE
    step_key(C_INSERT, KEY_PASTE);
    EXPECT_EQ(text(), "    x\tif (x) {\n        y = \"\xc3\xa9t\xc3\xa9\";  \n\t}\nlast words of a long lineab");
    expect_invariants();
    run(C_UNDO);
    EXPECT_EQ(text(), "    xab");
    reset_input();
}

// An 8-bit buffer takes pasted UTF-8 as its code page 437 bytes; a character
// without one refuses the whole paste.
TEST_F(ClipboardTest, BracketedPasteIntoAnEightBitBufferBecomesCodePageBytes) {
    // The two UTF-8 characters become 0x82 and 0xc4, one byte each, and the stray 0xff goes in as
    // it is. In the second paste the leading x could be stored but is dropped with the euro sign.
    load({"ab"});
    term_clear_pasted_text();
    term_push_pasted_text("\xc3\xa9\xe2\x94\x80\xff.");  // é, a box line, a byte that is no UTF-8
    run(C_INSERT, KEY_PASTE);
    EXPECT_EQ(text(), "\x82\xc4\xff.ab");
    term_push_pasted_text("x\xe2\x82\xac");  // the euro sign has no code page 437 byte
    run(C_INSERT, KEY_PASTE);
    EXPECT_EQ(text(), "\x82\xc4\xff.ab");
    EXPECT_STREQ(message_text, "No such character in this file's code page");
    load({"ab"}, BUF_UTF8);
    term_push_pasted_text("\xe2\x82\xac");
    run(C_INSERT, KEY_PASTE);
    // The literal is split because a hex escape takes in each hex digit that follows, and "a" and
    // "b" are both hex digits.
    EXPECT_EQ(text(), "\xe2\x82\xac" "ab");
    reset_input();
}

TEST_F(ClipboardTest, ClipboardPasteAndCopyOfAnEightBitBufferConvertCodePage437) {
    load({"ab"});
    put_cursor(1, 1);
    clipboard_host.clipboard = "\xc3\xa9";  // é
    clipboard_host.has_text = true;
    step(C_CLIPBOARD_PASTE);
    EXPECT_EQ(text(), "a\x82" "b");
    clipboard_host.clipboard = "\xe6\x97\xa5";  // 日 has no code page 437 byte
    // The paste is refused as a whole, so the text stays as the first paste left it.
    step(C_CLIPBOARD_PASTE);
    EXPECT_EQ(text(), "a\x82" "b");
    put_cursor(1, 0);
    mark_block();
    // Index 2 counts buffer bytes, so the selection is "a" and 0x82. Copying turns the latter back
    // into its two UTF-8 bytes.
    put_cursor(1, 2);
    update_selection_span();
    step(C_CLIPBOARD_COPY);
    EXPECT_EQ(clipboard_host.clipboard, "a\xc3\xa9");
}

TEST_F(ClipboardTest, BracketedPasteIntoABinaryBufferKeepsItsLineEndsAsBytes) {
    load({"ab"}, BUF_BINARY);
    term_clear_pasted_text();
    // In a binary buffer CR LF doesn't split the line and the NUL doesn't end the text. Both
    // literals carry a length, 5 here and 7 below, to get past that NUL.
    term_push_pasted_text(std::string("1\r\n2\0", 5));
    run(C_INSERT, KEY_PASTE);
    EXPECT_EQ(text(), std::string("1\r\n2\0ab", 7));
    reset_input();
}

}  // namespace
