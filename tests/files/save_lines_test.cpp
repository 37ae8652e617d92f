/*
 * Checks which bytes a save produces, from two sides: tables of lines or file contents that go
 * through save_buffer and are compared exactly, and edits to one long line that loading cut into
 * pieces. The parameterised tests take their rows from line_cases and round_trips; the others
 * build or load a buffer, script the answers to expected questions and read the file back.
 * StripOnSave and LoadTabSize are globals, so a test sets them before the load or save they are to
 * affect.
 */
#include <cctype>
#include <cstring>
#include <cerrno>
#include <string>
#include <vector>

#include "config/config.h"
#include "files/file_access.h"
#include "files/file_stream.h"
#include "files/line_reader.h"
#include "files/load_file.h"
#include "files/save_buffer.h"
#include "loop/commands.h"
#include "model/edit_primitives.h"
#include "model/undo.h"
#include "save_fixture.h"

using Lines = std::vector<std::string>;

namespace {

// The last entry of lines has no line end of its own: {"a", "b", ""} gives two ended lines, while
// {"a", "b"} leaves b unended unless BUF_FINAL_LINE_END is set.
struct LineCase {
    const char* what;
    int strip;
    int load_tab;
    uint32_t flags;
    Lines lines;
    std::string bytes;
};

// GoogleTest finds this by its name and signature and prints the label instead of the raw bytes of
// the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

// The tab rows rest on a TabSize of 4. Existing tabs are measured with it and the indentation is
// then rebuilt with LoadTabSize: three tabs reach column 12, written as one tab of 8 and 4 blanks.
// With LoadTabSize 0 the new tabs are TabSize wide, so 8 blanks become two tabs. In the hex rows a
// pair cannot span two lines: the lone "4" is dropped, not joined to the 6 after it.
const LineCase line_cases[] = {
    {"CR LF between lines", -1, 8, 0, {"a", "b", ""}, "a\r\nb\r\n"},
    {"LF between lines", -1, 8, BUF_UNIX, {"a", "b", ""}, "a\nb\n"},
    {"twelve blanks re-tabbed", -1, 8, BUF_UNIX, {"            x"}, "\t    x"},
    {"all-blank line emptied", -1, 8, BUF_UNIX, {"   ", "y"}, "\ny"},
    {"line of tabs emptied", -1, 8, BUF_UNIX, {"\t\t", "y"}, "\ny"},
    {"trailing blanks down to one", -1, 8, BUF_UNIX, {"x   ", "  x  "}, "x \n  x "},
    {"one trailing blank stays", -1, 8, BUF_UNIX, {"x "}, "x "},
    {"inner tab kept", -1, 8, BUF_UNIX, {"a\tb"}, "a\tb"},
    {"tabs and blanks measured with TabSize", -1, 8, BUF_UNIX, {" \t x", "\t\t\tx"}, "     x\n\t    x"},
    {"LoadTabSize 0 tabs by TabSize", -1, 0, BUF_UNIX, {"        x"}, "\t\tx"},
    {"no strip: indentation as blanks", 0, 8, BUF_UNIX, {"\t x  ", "   "}, "     x  \n   "},
    {"no strip, LoadTabSize 0: as it is", 0, 0, BUF_UNIX, {"\t x  ", "   "}, "\t x  \n   "},
    {"binary: bytes only, no line ends", -1, 8, BUF_BINARY, {"  ", "a\r\n", "   "}, "  a\r\n   "},
    {"hex: pairs, blanks skipped, last single dropped", -1, 8, BUF_HEX, {"41 42", "4", " 6a7E 0"}, "AB\x6a\x7e"},
    {"hex: empty lines", -1, 8, BUF_HEX, {"", "00 ", ""}, std::string(1, '\0')},
    // A file that ended with a line end gets one after text typed on its last line.
    {"final line end after text", 0, 0, BUF_UNIX | BUF_FINAL_LINE_END, {"a", "b"}, "a\nb\n"},
    {"final line end not doubled", 0, 0, BUF_UNIX | BUF_FINAL_LINE_END, {"a", ""}, "a\n"},
    {"final line end of the buffer's kind", 0, 0, BUF_FINAL_LINE_END, {"a", "b"}, "a\r\nb\r\n"},
    {"final CR", 0, 0, BUF_CR_ENDS | BUF_FINAL_LINE_END, {"a"}, "a\r"},
    {"empty buffer with a final line end", 0, 0, BUF_UNIX | BUF_FINAL_LINE_END, {""}, ""},
    {"no final line end kept", 0, 0, BUF_UNIX, {"a", "b"}, "a\nb"},
    {"final line end after stripping", -1, 8, BUF_UNIX | BUF_FINAL_LINE_END, {"x   "}, "x \n"},
    {"binary: no final line end", 0, 0, BUF_BINARY | BUF_FINAL_LINE_END, {"ab"}, "ab"},
    {"hex: no final line end", 0, 0, BUF_HEX | BUF_FINAL_LINE_END, {"41"}, "A"},
};

class SaveLines : public SaveTest, public ::testing::WithParamInterface<LineCase> {};

}  // namespace

TEST_P(SaveLines, WritesTheLineRules) {
    const LineCase& c = GetParam();
    StripOnSave = c.strip;
    LoadTabSize = c.load_tab;
    // BUF_MODIFIED is set here so that finding it cleared below shows that the save did it.
    Buffer* buffer = make_current_buffer(c.lines, c.flags | BUF_MODIFIED);
    std::strcpy(buffer->name, path("out.txt").c_str());
    ASSERT_EQ(save_buffer(buffer), 0);
    EXPECT_EQ(read("out.txt"), c.bytes);
    EXPECT_FALSE(buffer->flags & BUF_MODIFIED);
    // The buffer must carry the stamp of the file just written, or the next save would take its
    // own output for a change made by someone else.
    EXPECT_EQ(buffer->file_stamp, file_stamp(buffer->name));
}

// The row labels become the test names, and GoogleTest needs these to be unique within a suite, so
// no two labels may lead to the same name.
INSTANTIATE_TEST_SUITE_P(Files, SaveLines, ::testing::ValuesIn(line_cases), [](const auto& info) { return case_name(info.param.what); });

namespace {

// CR and LF would break the line, which leaves 254 values, NUL among them; the bytes are added one
// at a time because a C string would end at the NUL.
std::string every_byte_but_line_ends() {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\n' && c != '\r') bytes += static_cast<char>(c);
    return bytes;
}

// Larger than the write buffers and the steps in which writes go to the disk.
std::string many_lines() {
    std::string text;
    // Stops at the first size of at least 9 << 20 = 9437184 bytes. The indentation cycles through
    // 0 to 12 blanks, so lines start at shifting offsets.
    for (int i = 0; text.size() < (9u << 20); ++i) text += std::string(i % 13, ' ') + "line " + std::to_string(i) + "\r\n";
    return text;
}

std::string counting_bytes(int n) {
    std::string bytes;
    // 7 has no factor in common with 256, so 256 bytes in a row hold each value once. The sequence
    // starts 3, 10, 17, so an LF comes second and a CR follows at index 38: binary and hex data
    // must not be treated as lines.
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(i * 7 + 3);
    return bytes;
}

// {"k":[0,1,2,...]} of about n bytes, without a line end.
std::string json_line(size_t n) {
    // The length is tested before "]}" is added, so the result is always a little longer than n.
    std::string text = "{\"k\":[0";
    for (int i = 1; text.size() < n; ++i) text += "," + std::to_string(i);
    return text + "]}";
}

struct RoundTrip {
    const char* what;
    uint32_t open_flags;
    bool defaults;  // StripOnSave and LoadTabSize at their defaults
    std::string bytes;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

// A row that keeps the defaults must hold bytes that stripping and re-tabbing bring back
// unchanged, such as a leading tab. The row with trailing blanks turns both settings off, since
// stripping would shorten "x  " to one blank and empty the all-blank line.
const RoundTrip round_trips[] = {
    {"DOS", 0, false, "one\r\ntwo\r\n\r\nfour\r\n"},
    {"Unix", 0, false, "one\ntwo\n\nfour\n"},
    {"no final line end", 0, false, "one\ntwo"},
    {"DOS without a final line end", 0, false, "one\r\ntwo"},
    {"lone CR", 0, false, "one\rtwo\r\rfour\r"},
    {"lone CR with the defaults", 0, true, "a\r\tb\r"},
    {"empty file", 0, false, ""},
    {"NUL and 8-bit bytes", 0, false, every_byte_but_line_ends() + "\n" + every_byte_but_line_ends() + "\n"},
    {"tabs and trailing blanks", 0, false, "\tx  \n  \n \t y\t\n"},
    {"plain text with the defaults", 0, true, "int main() {\n\treturn 0;\n}\n"},
    {"DOS text with the defaults", 0, true, "a\r\n\tb\r\n"},
    {"nine megabytes", 0, false, many_lines()},
    {"binary, 100 bytes", OPEN_BINARY, false, counting_bytes(100)},
    {"binary, 128 bytes with line ends", OPEN_BINARY, true, counting_bytes(64) + "\r\n\n\r" + counting_bytes(60)},
    {"binary, empty", OPEN_BINARY, false, ""},
    {"hex, 17 bytes", OPEN_HEX, false, counting_bytes(17)},
    {"hex, 256 bytes", OPEN_HEX, true, counting_bytes(256)},
    {"hex, empty", OPEN_HEX, false, ""},
    {"hex, more than one read of the file and 5 bytes", OPEN_HEX, false, counting_bytes(3 * FILE_BUFFER_SIZE + 5)},
    // Lines split on loading are joined again.
    {"33 KB on one line", 0, true, json_line(33000)},
    {"33 KB on one line and LF", 0, true, json_line(33000) + "\n"},
    {"a long line between short ones, CR LF", 0, true, "a\r\n" + std::string(40000, 'x') + "\r\nb\r\n"},
    {"a line of exactly 16384 bytes", 0, true, std::string(16384, 'y') + "\nz"},
};

class SaveRoundTrip : public SaveTest, public ::testing::WithParamInterface<RoundTrip> {};

}  // namespace

TEST_P(SaveRoundTrip, WritesTheLoadedFileBackByteForByte) {
    const RoundTrip& c = GetParam();
    if (!c.defaults) {
        StripOnSave = 0;
        LoadTabSize = 0;
    }
    write("file.dat", c.bytes);
    Buffer* buffer = load("file.dat", c.open_flags);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(save_buffer(buffer), 0);
    EXPECT_EQ(read("file.dat"), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Files, SaveRoundTrip, ::testing::ValuesIn(round_trips), [](const auto& info) { return case_name(info.param.what); });

// Mixed line ends cannot all come back: the last line end read decides for the file.
TEST_F(SaveTest, MixedLineEndsTakeTheLastOne) {
    StripOnSave = 0;
    LoadTabSize = 0;
    // This file ends in LF, so its CR LF and its lone CR are both written as LF. The second file
    // ends in a lone CR, which replaces its LF in the same way.
    write("mixed.txt", "a\r\nb\rc\n");
    ASSERT_EQ(save_buffer(load("mixed.txt")), 0);
    EXPECT_EQ(read("mixed.txt"), "a\nb\nc\n");
    write("mixed2.txt", "a\nb\r");
    ASSERT_EQ(save_buffer(load("mixed2.txt")), 0);
    EXPECT_EQ(read("mixed2.txt"), "a\rb\r");
}

TEST_F(SaveTest, BadHexTextFailsOnTheOffendingCharacterAndLeavesTheFile) {
    write("data.hex", "old");
    // The first line is valid, so the error comes up only after good data has been converted. The
    // G is at index 4 of the second line, where the cursor must land.
    Buffer* buffer = make_current_buffer({"41 42", "43 4G 44"}, BUF_HEX);
    std::strcpy(buffer->name, path("data.hex").c_str());
    // ENOEXEC serves here as the code for bad hex text, which is why the alert has the system's
    // wording about executing a file.
    EXPECT_EQ(save_buffer(buffer), ENOEXEC);
    EXPECT_TRUE(was_shown("Unable to execute file"));
    EXPECT_EQ(buffer->cursor_line, line_at(buffer, 2));
    EXPECT_EQ(buffer->cursor_index, 4);
    EXPECT_TRUE(buffer->flags & BUF_MODIFIED);
    // Comparing the whole directory also shows that no temporary file was left behind.
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"data.hex", "old"}}));
}

TEST_F(SaveTest, TruncatedBufferIsWrittenOnlyAfterYes) {
    Buffer* buffer = make_current_buffer({"part"}, BUF_TRUNCATED | BUF_UNIX | BUF_MODIFIED);
    std::strcpy(buffer->name, path("big.txt").c_str());
    // A refusal returns -1, which no errno value equals, and comes before any file is created, so
    // the directory stays empty. The yes further down writes the part that is there and clears
    // BUF_TRUNCATED.
    answers.keys = {'n'};
    EXPECT_EQ(save_buffer(buffer), -1);
    EXPECT_TRUE(was_shown(" was truncated - write anyway"));
    EXPECT_TRUE(snapshot().empty());
    answers.keys = {'y'};
    EXPECT_EQ(save_buffer(buffer), 0);
    EXPECT_EQ(read("big.txt"), "part");
    EXPECT_FALSE(buffer->flags & BUF_TRUNCATED);
}

namespace {

// Where two texts first differ ("same" when they do not), so a failure stays readable.
std::string first_difference(const std::string& a, const std::string& b) {
    if (a == b) return "same";
    // When one text is the start of the other, i stops at the end of the shorter one: "ab" and
    // "abc" give sizes 2 and 3 and a first difference at 2.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(i);
}

// A 40000-byte line between "head" and "tail" loads as pieces of 16384, 16384 and 7232.
class SplitLineEdits : public SaveTest {
protected:
    // The file as first written. "head" and its line end take 5 bytes, so byte k of the long line
    // is at 5 + k; the tests edit copies of this text at such offsets to get what a save should
    // write.
    std::string text;
    Buffer* buffer = nullptr;
    void SetUp() override {
        SaveTest::SetUp();
        for (int i = 0; i < 40000; ++i) text += static_cast<char>('a' + i % 26);
        text = "head\n" + text + "\ntail\n";
        write("long.json", text);
        buffer = load("long.json");
        ASSERT_NE(buffer, nullptr);
        ASSERT_TRUE(buffer->flags & BUF_SPLIT);
        // The closing 0 is the empty line after the last line end. The two pieces marked "+" are
        // followed by no line end in the file, so a save must not add one.
        ASSERT_EQ(shape(), "4 16384+ 16384+ 7232 4 0");
        // Edits collect in this group until the next new_undo_group, and one undo takes them back
        // together. A test that wants to undo two edits separately opens a group between them.
        buffer->undo = new_undo_group(buffer->undo);
    }
    // Line lengths in file order, "+" after a line that no line end follows.
    std::string shape() const {
        std::string out;
        for (const Line* line = buffer->first_line; line; line = line->next()) {
            if (!out.empty()) out += ' ';
            out += std::to_string(line->length) + (line->no_line_end ? "+" : "");
        }
        return out;
    }
    // Cursor on file-order line n (1-based), byte index.
    void put_cursor(int n, int index) {
        // There is no check for the end of the list, so n must lie between 1 and the number of
        // lines. Pieces count as lines: 2, 3 and 4 are the parts of the long line.
        Line* line = buffer->first_line;
        while (--n > 0) line = line->next();
        buffer->cursor_line = line;
        buffer->cursor_index = index;
    }
    std::string saved_against(const std::string& expected) {
        // An earlier save in the same test has cleared the flag, so it is set again before each
        // one.
        buffer->flags |= BUF_MODIFIED;
        EXPECT_EQ(save_buffer(buffer), 0);
        return first_difference(read("long.json"), expected);
    }
    void undo() {
        cmd_undo(0);
        buffer->undo = new_undo_group(buffer->undo);
    }
};

}  // namespace

// A long UTF-8 line is split between characters, whatever byte of a
// character the limit falls on, and written back whole.
class Utf8LongLine : public SaveTest {};

TEST_F(Utf8LongLine, SplitsBetweenCharactersAndIsWrittenBackWhole) {
    for (const std::string character : {"\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"}) {
        // Tries each start that puts the character across the limit. With a limit of L, a 3-byte
        // character starts at L - 2 and at L - 1, a 2-byte one only at L - 1.
        for (size_t before = LOAD_LINE_SIZE - character.size() + 1; before < LOAD_LINE_SIZE; ++before) {
            SCOPED_TRACE(before);
            std::string name = "long" + std::to_string(character.size()) + "-" + std::to_string(before) + ".txt";
            std::string text = std::string(before, 'a') + character + "b\n";
            write(name, text);
            Buffer* buffer = load(name);
            ASSERT_NE(buffer, nullptr);
            ASSERT_TRUE(buffer->first_line && buffer->first_line->next());
            // The cut moves back to the start of the character, so the first piece is shorter than
            // the limit and the second begins with the whole character.
            EXPECT_EQ(line_text(buffer->first_line).size(), before);
            EXPECT_EQ(line_text(buffer->first_line->next()), character + "b");
            EXPECT_TRUE(buffer->flags & BUF_UTF8);
            buffer->flags |= BUF_MODIFIED;
            EXPECT_EQ(save_buffer(buffer), 0);
            // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of over 16000
            // bytes.
            EXPECT_TRUE(read(name) == text);
        }
    }
}

TEST_F(SplitLineEdits, TypingInsideASplitLineChangesOnlyWhatWasTyped) {
    EXPECT_EQ(saved_against(text), "same");
    put_cursor(3, 5);
    ASSERT_TRUE(insert_text(buffer, "!", 1, &buffer->undo));
    std::string expected = text;
    // 5 bytes for "head" and its line end, 16384 for the first piece, then index 5 in the second.
    expected.insert(5 + 16384 + 5, "!");
    EXPECT_EQ(saved_against(expected), "same");
}

TEST_F(SplitLineEdits, EnterAtTheSplitAddsTheLineEndThatWasMissing) {
    // The cursor is at the very end of the first piece. Splitting there gives that piece a line
    // end, and the new empty line takes over the "+", so the file gains exactly one byte.
    put_cursor(2, 16384);
    ASSERT_TRUE(split_line(buffer, &buffer->undo));
    EXPECT_EQ(shape(), "4 16384 0+ 16384+ 7232 4 0");
    std::string expected = text;
    expected.insert(5 + 16384, "\n");
    EXPECT_EQ(saved_against(expected), "same");
    // Enter in the middle of a piece: its tail still runs on into the next piece.
    put_cursor(4, 100);
    ASSERT_TRUE(split_line(buffer, &buffer->undo));
    EXPECT_EQ(shape(), "4 16384 0+ 100 16284+ 7232 4 0");
    // The extra 1 is the line end put in by the first Enter, which has moved the later bytes
    // along.
    expected.insert(5 + 16384 + 1 + 100, "\n");
    EXPECT_EQ(saved_against(expected), "same");
    // Both Enters were made in one undo group, so a single undo removes them together.
    undo();
    EXPECT_EQ(shape(), "4 16384+ 16384+ 7232 4 0");
    EXPECT_EQ(saved_against(text), "same");
}

TEST_F(SplitLineEdits, DeletingTheSplitJoinsForRealAndUndoSplitsAgain) {
    put_cursor(3, 16384);
    // delete_chars returns -1 at the end of a line whether the join happens or is refused, so the
    // shape has to tell the two apart. Here 16384 + 7232 = 23616 is accepted, and the file stays
    // the same because no line end stood between the pieces.
    EXPECT_EQ(delete_chars(buffer, 1, &buffer->undo), -1);
    EXPECT_EQ(shape(), "4 16384+ 23616 4 0");
    EXPECT_EQ(saved_against(text), "same");
    undo();
    EXPECT_EQ(shape(), "4 16384+ 16384+ 7232 4 0");
    EXPECT_EQ(saved_against(text), "same");
    // Two pieces of 16384 cannot become one line: the join is refused, nothing changes.
    put_cursor(2, 16384);
    // The joined line would be 32768 bytes long.
    EXPECT_EQ(delete_chars(buffer, 1, &buffer->undo), -1);
    EXPECT_EQ(shape(), "4 16384+ 16384+ 7232 4 0");
    // Deleting the line break after the last piece joins "tail" onto it.
    put_cursor(4, 7232);
    EXPECT_EQ(delete_chars(buffer, 1, &buffer->undo), -1);
    EXPECT_EQ(shape(), "4 16384+ 16384+ 7236 0");
    std::string joined = text;
    // This is the line end after the 40000 bytes; 7232 + 4 gives the 7236 seen in the shape.
    joined.erase(5 + 40000, 1);
    EXPECT_EQ(saved_against(joined), "same");
}

TEST_F(SplitLineEdits, DeletingASplitPieceAndUndoingItKeepsTheFile) {
    // Leaves the last 10 bytes of the second piece as a short piece of their own, still marked
    // "+".
    put_cursor(3, 16374);
    ASSERT_TRUE(split_line(buffer, &buffer->undo));
    // Separates the split from the deletion that follows, so the first undo brings back only the
    // deleted piece and the second removes the split.
    buffer->undo = new_undo_group(buffer->undo);
    std::string split = text;
    split.insert(5 + 16384 + 16374, "\n");
    put_cursor(4, 0);
    ASSERT_TRUE(delete_line(buffer, &buffer->undo));
    EXPECT_EQ(shape(), "4 16384+ 16374 7232 4 0");
    std::string expected = split;
    // Only the 10 bytes go. The line end before them belongs to the previous line and stays, so
    // the 7232 bytes now start a line.
    expected.erase(5 + 16384 + 16374 + 1, 10);
    EXPECT_EQ(saved_against(expected), "same");
    undo();
    EXPECT_EQ(shape(), "4 16384+ 16374 10+ 7232 4 0");
    EXPECT_EQ(saved_against(split), "same");
    undo();
    EXPECT_EQ(saved_against(text), "same");
    // The last piece deleted with its line end: the piece before it runs on into "tail".
    buffer->undo = new_undo_group(buffer->undo);
    put_cursor(4, 0);
    ASSERT_TRUE(delete_line(buffer, &buffer->undo));
    expected = text;
    // The last piece starts after two full ones and has 40000 - 32768 = 7232 bytes; the added 1 is
    // its line end.
    expected.erase(5 + 2 * 16384, 40000 - 2 * 16384 + 1);
    EXPECT_EQ(saved_against(expected), "same");
}
