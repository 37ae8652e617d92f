/*
 * Checks what load_file makes of the bytes on disk: the lines, the buffer flags, the settings for
 * each file and the error numbers. A table covers the small cases of line ends, tabs, splitting,
 * binary, hex and encoding; further tests build larger files to reach the ends of read blocks.
 * Tests write a file into the scratch directory, load it and look at buffers[0], where the file
 * loaded last stands. Loading a file that is already open only switches to it, so a test must free
 * the buffers before it can read the same name again.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "config/config.h"
#include "files/file_access.h"
#include "files/file_stream.h"
#include "files/load_blocks.h"
#include "files/load_file.h"
#include "files_fixture.h"
#include "term/host.h"
#include "../support/quiet_host.h"
#include "term/input.h"
#include "util/utf8.h"

using Lines = std::vector<std::string>;

struct ByteCase {
    // Also becomes the name of the test through case_name, so it must stay unique after that
    // change.
    const char* what;
    std::string bytes;
    // The distance between tab stops, or 0 to keep tabs. With 8, "ab\tc" gets six blanks, and a
    // tab already at a stop, after "abcdefgh", gets a full eight.
    int load_tab_size;
    // With 0 the file is read as text. OPEN_BINARY cuts rows of 64 bytes and OPEN_HEX rows of 16,
    // whatever the bytes are, and a file that fills its last row exactly gets an empty line after
    // it.
    uint32_t open_flags;
    // Text lines hold at most 16384 bytes, so 20000 bytes become 16384 and 3616 with BUF_SPLIT
    // set. A line end right after 16384 bytes is no split.
    Lines lines;
    // A flag named neither here nor in the next field is not checked.
    uint32_t set;    // buffer flags that must be set
    uint32_t clear;  // buffer flags that must be clear
};

// GoogleTest calls this to describe a parameter; otherwise it would dump the raw bytes of the
// struct.
static void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.what; }

static std::string repeat(char c, int n) { return std::string(n, c); }

// Leaves out the three bytes that text loading treats specially, so the other 253 must come
// through as one unchanged line. The counter is an int because an 8-bit one could never reach 256.
static std::string all_bytes() {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\n' && c != '\r' && c != '\t') bytes += static_cast<char>(c);
    return bytes;
}

// Each byte equals its offset, so a row cut in the wrong place shows at once. From 14 bytes up it
// holds tab, LF and CR, which binary loading must keep.
static std::string numbered_bytes(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// In the rows with mixed line ends the flags agree with the last one: "a\n\rb" sets BUF_CR_ENDS,
// while "a\r\r\n" ends in CR LF and sets neither flag. In the row split inside a tab, 16383 is a
// multiple of 3, so the tab is worth three blanks. Only one fits into the 16384 bytes, and the
// other two are dropped instead of opening the next line.
static const ByteCase byte_cases[] = {
    {"CR LF", "a\r\nb\r\n", 8, 0, {"a", "b", ""}, BUF_FINAL_LINE_END, BUF_UNIX | BUF_SPLIT | BUF_CR_ENDS},
    {"LF", "a\nb", 8, 0, {"a", "b"}, BUF_UNIX, BUF_CR_ENDS | BUF_FINAL_LINE_END},
    {"lone CR", "a\rb", 8, 0, {"a", "b"}, BUF_CR_ENDS, BUF_UNIX},
    {"LF CR", "a\n\rb", 8, 0, {"a", "", "b"}, BUF_CR_ENDS, BUF_UNIX},
    {"CR at the end", "a\r", 8, 0, {"a", ""}, BUF_CR_ENDS, BUF_UNIX},
    {"CR CR LF", "a\r\r\n", 8, 0, {"a", "", ""}, 0, BUF_UNIX | BUF_CR_ENDS},
    // A file without any line end is a Unix file; an empty one is saved as a new one.
    {"empty file", "", 8, 0, {""}, BUF_UNIX | BUF_FINAL_LINE_END, BUF_SPLIT | BUF_CR_ENDS},
    {"no line end", "hello", 0, 0, {"hello"}, BUF_UNIX, BUF_CR_ENDS | BUF_FINAL_LINE_END},
    {"leading tab", "\tx", 8, 0, {"        x"}, 0, 0},
    {"inner tab", "ab\tc", 8, 0, {"ab      c"}, 0, 0},
    {"tab at a tab stop", "abcdefgh\tc", 8, 0, {"abcdefgh        c"}, 0, 0},
    {"tab kept", "\tx\ty", 0, 0, {"\tx\ty"}, 0, 0},
    {"NUL, ctrl+Z and bytes 128-255", all_bytes() + "\n" + all_bytes(), 8, 0, {all_bytes(), all_bytes()}, BUF_UNIX, 0},
    {"20000-byte line", repeat('x', 20000), 8, 0, {repeat('x', 16384), repeat('x', 3616)}, BUF_SPLIT | BUF_UNIX,
     BUF_FINAL_LINE_END},
    {"16384 bytes and LF", repeat('x', 16384) + "\ny", 8, 0, {repeat('x', 16384), "y"}, BUF_UNIX, BUF_SPLIT},
    {"16384 bytes and CR LF", repeat('x', 16384) + "\r\ny", 8, 0, {repeat('x', 16384), "y"}, 0, BUF_SPLIT | BUF_UNIX},
    {"16384 bytes at the end", repeat('x', 16384), 8, 0, {repeat('x', 16384)}, BUF_UNIX, BUF_SPLIT},
    {"split inside a tab", repeat('x', 16383) + "\ty", 3, 0, {repeat('x', 16383) + " ", "y"}, BUF_SPLIT, 0},
    {"binary 100 bytes", numbered_bytes(100), 8, OPEN_BINARY, {numbered_bytes(64), numbered_bytes(100).substr(64)},
     BUF_BINARY | BUF_OVERWRITE, BUF_HEX | BUF_UNIX},
    {"binary 128 bytes", numbered_bytes(128), 8, OPEN_BINARY,
     {numbered_bytes(64), numbered_bytes(128).substr(64), ""}, BUF_BINARY | BUF_OVERWRITE, BUF_HEX | BUF_FINAL_LINE_END},
    {"binary keeps line ends and tabs", "a\r\n\tb", 8, OPEN_BINARY, {"a\r\n\tb"}, BUF_BINARY, BUF_UNIX},
    {"hex", "\x41\x0D", 8, OPEN_HEX, {"41 0D "}, BUF_HEX, BUF_BINARY | BUF_OVERWRITE},
    {"hex 17 bytes", std::string("\x00\xff", 2) + repeat('a', 15), 8, OPEN_HEX,
     {"00 FF 61 61 61 61 61 61 61 61 61 61 61 61 61 61 ", "61 "}, BUF_HEX, 0},
    {"hex 16 bytes", repeat('\x10', 16), 8, OPEN_HEX,
     {"10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 ", ""}, BUF_HEX, 0},
    // The encoding: UTF-8 when every byte of 0x80 and above is part of a valid sequence.
    {"ASCII is UTF-8", "ab\ncd", 8, 0, {"ab", "cd"}, BUF_UTF8, 0},
    {"empty file is UTF-8", "", 8, 0, {""}, BUF_UTF8, 0},
    {"accents CJK emoji", "caf\xC3\xA9\n\xE6\x97\xA5\t\xF0\x9F\x98\x80", 0, 0,
     {"caf\xC3\xA9", "\xE6\x97\xA5\t\xF0\x9F\x98\x80"}, BUF_UTF8, 0},
    {"lone continuation byte", "ab\x80", 8, 0, {"ab\x80"}, 0, BUF_UTF8},
    {"code page 437 text", "caf\x82", 8, 0, {"caf\x82"}, 0, BUF_UTF8},
    {"sequence cut by a line end", "\xC3\n\xA9", 8, 0, {"\xC3", "\xA9"}, 0, BUF_UTF8},
    {"sequence cut by the end of the file", "a\xE6\x97", 8, 0, {"a\xE6\x97"}, 0, BUF_UTF8},
    {"over-long form", "\xC0\xAF", 8, 0, {"\xC0\xAF"}, 0, BUF_UTF8},
    {"surrogate", "\xED\xA0\x80", 8, 0, {"\xED\xA0\x80"}, 0, BUF_UTF8},
    {"above U+10FFFF", "\xF4\x90\x80\x80", 8, 0, {"\xF4\x90\x80\x80"}, 0, BUF_UTF8},
    {"binary is never UTF-8", "ab", 8, OPEN_BINARY, {"ab"}, BUF_BINARY, BUF_UTF8},
    {"hex is never UTF-8", "a", 8, OPEN_HEX, {"61 "}, BUF_HEX, BUF_UTF8},
};

class LoadBytes : public FilesTest, public ::testing::WithParamInterface<ByteCase> {};

TEST_P(LoadBytes, LoadsAsTheRulesSay) {
    const ByteCase& c = GetParam();
    // Must be set before the load, since tabs are expanded while the file is read.
    LoadTabSize = c.load_tab_size;
    write("f.txt", c.bytes);
    auto before = snapshot();
    ASSERT_EQ(load_file("f.txt", c.open_flags), 0);
    ASSERT_EQ(buffer_count, 1);
    Buffer* buffer = buffers[0];
    EXPECT_EQ(buffer_lines(buffer), c.lines);
    EXPECT_EQ(buffer->line_count, static_cast<int>(c.lines.size()));  // known from the load, never counted again
    // The first check wants all of these bits set, the second wants none of its own, so each row
    // can state both what a load marks and what it must not.
    EXPECT_EQ(buffer->flags & c.set, c.set);
    EXPECT_EQ(buffer->flags & c.clear, 0u);
    // The file was named relative to the current directory, but the buffer keeps the absolute
    // path.
    EXPECT_STREQ(buffer->name, path("f.txt").c_str());
    expect_fresh_lines(buffer);
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Files, LoadBytes, ::testing::ValuesIn(byte_cases), [](const auto& info) { return case_name(info.param.what); });


using LoadFailures = AnsweringFilesTest;

// A failing load can stop at a message and wait for a key, so these tests use the fixture whose
// host answers.
TEST_F(LoadFailures, EachFailsWithItsNumberAndChangesNothing) {
    write("plain", "text\n");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    // The error numbers are those of the system: a plain file used as a directory gives ENOTDIR,
    // and a link to nothing counts as missing. The last two names are too long in different ways,
    // one alone and one below an existing directory.
    const std::pair<std::string, int> cases[] = {
        {"missing.txt", ENOENT},
        {"sub", EISDIR},
        {"plain/x", ENOTDIR},
        {"dangling", ENOENT},
        {std::string(300, 'n'), ENAMETOOLONG},
        {"sub/" + std::string(260, 'n'), ENAMETOOLONG},
    };
    auto before = snapshot();
    for (const auto& [name, error] : cases) {
        EXPECT_EQ(load_file(name.c_str(), 0), error) << name;
        EXPECT_EQ(buffer_count, 0) << name;
    }
    // Among other things this shows that nothing was created at the target of the dangling link.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LoadFailures, MissingFileWithCreateGivesANewEmptyBuffer) {
    auto before = snapshot();
    // OPEN_READONLY has no effect on a file that does not exist yet: the new buffer can be edited.
    // It exists in memory only, as the snapshot below confirms.
    ASSERT_EQ(load_file("new.txt", OPEN_CREATE | OPEN_READONLY), 0);
    Buffer* buffer = buffers[0];
    EXPECT_EQ(buffer_lines(buffer), Lines{""});
    EXPECT_EQ(buffer->flags & (BUF_NEW | BUF_UNIX), BUF_NEW | BUF_UNIX);
    EXPECT_FALSE(buffer->flags & BUF_READONLY);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(LoadFailures, RunningOutOfMemoryAsksWhetherToKeepThePartRead) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "line " + std::to_string(i + 1) + "\n";
    write("big.txt", text);
    // The limit is worked out once for both loads. The second can pass the lower bound of 100
    // lines only if the first, refused with 'n', gave its records back.
    line_record_limit = live_line_records() + 2000;  // records run out part way
    answering.answer = 'n';
    EXPECT_EQ(load_file("big.txt", 0), ENOMEM);
    EXPECT_EQ(buffer_count, 0);

    answering.answer = 'y';
    // Keeping the part still reports ENOMEM, so a caller can't tell from the result alone whether
    // a buffer was added.
    EXPECT_EQ(load_file("big.txt", 0), ENOMEM);
    line_record_limit = 0;
    ASSERT_EQ(buffer_count, 1);
    // The index counts from 0 but the text from 1, hence i + 1.
    expect_truncated_part(buffers[0], 100, 5000, [](size_t i) { return "line " + std::to_string(i + 1); });
    expect_fresh_lines(buffers[0]);
}

TEST_F(LoadFailures, TooManyOpenFilesEvenWhenAlreadyOpen) {
    write("a.txt", "a");
    ASSERT_EQ(load_file("a.txt", 0), 0);
    while (buffer_count < MAX_BUFFERS) append_buffer(new_buffer("other", 0));
    // The full list is reported as -1, not as a system error number, and comes before any switch
    // to the open file.
    EXPECT_EQ(load_file("a.txt", 0), -1);
    EXPECT_EQ(buffer_count, MAX_BUFFERS);
}

using LoadSettings = FilesTest;

TEST_F(LoadSettings, AlreadyOpenFileIsOnlySwitchedTo) {
    write("x.txt", "one");
    write("y.txt", "two");
    ASSERT_EQ(load_file("x.txt", 0), 0);
    ASSERT_EQ(load_file("y.txt", 0), 0);
    // The file loaded last is at the front, so x has moved to index 1; loading it again must bring
    // the same buffer back to 0.
    Buffer* x = buffers[1];
    write("x.txt", "changed on disk");
    // There is no directory "sub": the path is shortened as text before it is compared with the
    // open names. The new contents on disk are not read.
    EXPECT_EQ(load_file("./sub/../x.txt", 0), 0);
    EXPECT_EQ(buffer_count, 2);
    EXPECT_EQ(buffers[0], x);
    EXPECT_EQ(buffer_lines(x), Lines{"one"});
    // Names differing in case are different files.
    EXPECT_EQ(load_file("X.TXT", 0), ENOENT);
}

TEST_F(LoadSettings, ModeComesFromTheExtensionListsUnlessTextIsAsked) {
    // Only the hex list is changed here; a.exe is binary through the configuration the fixture
    // starts with.
    std::strcpy(HexFiles, "hx");
    write("a.exe", "\t\n");
    write("b.hx", "A");
    ASSERT_EQ(load_file("a.exe", 0), 0);
    EXPECT_EQ(buffers[0]->flags & (BUF_BINARY | BUF_OVERWRITE), BUF_BINARY | BUF_OVERWRITE);
    EXPECT_EQ(buffer_lines(buffers[0]), Lines{"\t\n"});
    ASSERT_EQ(load_file("b.hx", 0), 0);
    EXPECT_EQ(buffer_lines(buffers[0]), Lines{"41 "});
    // Without this the next load would find a.exe open and switch to the binary buffer, whatever
    // mode is asked for.
    free_all_buffers();
    ASSERT_EQ(load_file("a.exe", OPEN_TEXT), 0);
    EXPECT_FALSE(buffers[0]->flags & BUF_BINARY);
    EXPECT_EQ(buffer_lines(buffers[0]), (Lines{"\t", ""}));
}

// The lists turn a setting on by extension or, for "script", by the interpreter in its first line.
// A wrap column of 0 means no wrapping, and a match takes over WrapColumn. The open flags turn
// both settings on for a file that is on neither list.
TEST_F(LoadSettings, PerFileSettingsFollowTheListsAndTheFlags) {
    std::strcpy(AutoIndentFiles, "sh,bash");
    std::strcpy(WrapFiles, "doc");
    WrapColumn = 66;
    write("script", "#!/bin/bash\necho\n");
    write("notes.doc", "words");
    write("plain.txt", "x");
    ASSERT_EQ(load_file("script", 0), 0);
    EXPECT_TRUE(buffers[0]->flags & BUF_AUTOINDENT);
    EXPECT_EQ(buffers[0]->wrap_column, 0);
    ASSERT_EQ(load_file("notes.doc", 0), 0);
    EXPECT_FALSE(buffers[0]->flags & BUF_AUTOINDENT);
    EXPECT_EQ(buffers[0]->wrap_column, 66);
    ASSERT_EQ(load_file("plain.txt", uint32_t{OPEN_AUTOINDENT} | OPEN_WRAP), 0);
    EXPECT_TRUE(buffers[0]->flags & BUF_AUTOINDENT);
    EXPECT_EQ(buffers[0]->wrap_column, 66);
}

TEST_F(LoadSettings, ErrorListStartsWithMessagesLine) {
    write("_errors_", "x.c(3): bad\n");
    ASSERT_EQ(load_file("_errors_", OPEN_ERRORS), 0);
    Buffer* buffer = buffers[0];
    // An error list goes by this fixed name instead of its path. The added first line is numbered
    // like the others, so the tags still run from 1 without a gap.
    EXPECT_STREQ(buffer->name, "errors");
    EXPECT_TRUE(buffer->flags & BUF_ERRORS);
    EXPECT_EQ(buffer_lines(buffer), (Lines{"<messages>", "x.c(3): bad", ""}));
    expect_fresh_lines(buffer);
}

TEST_F(LoadSettings, ReadOnlyOnRequestOrWhenNotWritable) {
    write("a.txt", "a");
    write("b.txt", "b");
    write("c.txt", "c");
    ASSERT_EQ(load_file("a.txt", OPEN_READONLY), 0);
    EXPECT_EQ(buffers[0]->flags & (BUF_READONLY | BUF_LOCKED), BUF_READONLY | BUF_LOCKED);
    // The bit 0x80, given as a bare number, must have the same effect as OPEN_READONLY above.
    ASSERT_EQ(load_file("b.txt", 0x80), 0);
    EXPECT_EQ(buffers[0]->flags & (BUF_READONLY | BUF_LOCKED), BUF_READONLY | BUF_LOCKED);
    chmod(path("c.txt").c_str(), 0444);
    // A superuser may write in spite of the mode 0444, so the last check would mean nothing there.
    if (access(path("c.txt").c_str(), W_OK) == 0) GTEST_SKIP() << "running with permission to write anything";
    ASSERT_EQ(load_file("c.txt", 0), 0);
    // Missing permission makes a buffer read-only without locking it; BUF_LOCKED comes only with a
    // request.
    EXPECT_EQ(buffers[0]->flags & (BUF_READONLY | BUF_LOCKED), BUF_READONLY);
}

TEST_F(LoadSettings, FileStampIsTheTimeInNanosecondsTheSizeAndTheInode) {
    write("t.txt", "t");
    // The first entry is the access time, the second the modification time. They differ in their
    // nanoseconds, so a stamp built from the wrong one, or from whole seconds, is noticed:
    // 1000000000 seconds and 123456789 nanoseconds give 1000000000123456789.
    struct timespec times[2] = {{1000000000, 5}, {1000000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("t.txt").c_str(), times, 0), 0);
    ASSERT_EQ(load_file("t.txt", 0), 0);
    struct stat st;
    ASSERT_EQ(stat(path("t.txt").c_str(), &st), 0);
    EXPECT_EQ(buffers[0]->file_stamp.time_ns, 1000000000123456789LL);
    EXPECT_EQ(buffers[0]->file_stamp.size, 1);
    EXPECT_EQ(buffers[0]->file_stamp.inode, st.st_ino);
}

TEST_F(LoadSettings, LinesOfALoadedFileCanBeEditedAndFreed) {
    write("e.txt", "short\nline\n");
    ASSERT_EQ(load_file("e.txt", 0), 0);
    Line* first = buffers[0]->first_line;
    // The text of a loaded line lies in a block shared with other lines and has no spare room.
    // Growing it must move it to memory of its own, which text_in_block confirms below; 5 + 11
    // bytes make the new length of 16.
    ASSERT_TRUE(resize_line(first, 40));
    std::memcpy(first->text + 5, " and longer", 11);
    first->length = 16;
    EXPECT_EQ(buffer_lines(buffers[0]), (Lines{"short and longer", "line", ""}));
    // Teardown now frees a buffer that holds both kinds of text, in a block and on its own.
    EXPECT_FALSE(first->text_in_block());
}

// However the C library's heap grew before, a file's lines refer to their
// texts in the load blocks directly, not through the far text table: on the
// first load and on loading again after closing it.
TEST_F(LoadSettings, LoadedTextsAreNearTheirRecordsAfterOtherLoadsToo) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "line number " + std::to_string(i) + "\n";
    write("n.txt", text);
    std::vector<void*> heap;  // a heap that has grown, as in a long session
    for (int i = 0; i < 64; ++i) heap.push_back(std::malloc(1 << 20));
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(load_file("n.txt", 0), 0);
        int far = 0, lines = 0;
        for (Line* line = buffers[0]->first_line; line; line = line->next()) {
            ++lines;
            far += line->text_place == TEXT_FAR;
        }
        // The final line end adds an empty line to the 200000 written.
        EXPECT_EQ(lines, 200001);
        EXPECT_EQ(far, 0) << "round " << round;
        free_all_buffers();
        // Moves the heap on between rounds, so that each load finds a different layout. The blocks
        // are held until the end, or malloc could hand the same space out again.
        heap.push_back(std::malloc(8 << 20));
    }
    for (void* block : heap) std::free(block);
}

TEST_F(LoadSettings, CharacterSplitAcrossReadBlocksIsStillUtf8) {
    std::string bytes;
    while (bytes.size() + 200 < FILE_BUFFER_SIZE) bytes += std::string(99, 'x') + "\n";
    // Fills the block up to its last byte but one. The loop above stops with more than 100 bytes
    // to go, so the subtraction can't wrap around.
    std::string last(FILE_BUFFER_SIZE - 1 - bytes.size(), 'y');
    last += "\xE6\x97\xA5";  // the first byte of the character ends the first block
    write("blocks.txt", bytes + last);
    ASSERT_EQ(load_file("blocks.txt", 0), 0);
    Lines lines = buffer_lines(buffers[0]);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back() == last);
    EXPECT_TRUE(buffers[0]->flags & BUF_UTF8);
}

TEST_F(LoadSettings, MissingFileMadeNewIsUtf8) {
    ASSERT_EQ(load_file("new.txt", OPEN_CREATE), 0);
    EXPECT_TRUE(buffers[0]->flags & BUF_UTF8);
}

// A CR at the end of a block can't be judged until the next byte is seen. Taken as a line end by
// itself, it would leave the LF to end another, empty line.
TEST_F(LoadSettings, LineEndSplitAcrossReadBlocksStaysOneLineEnd) {
    std::string bytes;
    Lines expected;
    while (bytes.size() + 8 < FILE_BUFFER_SIZE) {
        bytes += "ab\r\n";
        expected.push_back("ab");
    }
    std::string pad(FILE_BUFFER_SIZE - 1 - bytes.size(), 'x');  // the CR is the last byte of the first block
    bytes += pad + "\r\ny";
    expected.push_back(pad);
    expected.push_back("y");
    write("blocks.txt", bytes);
    ASSERT_EQ(load_file("blocks.txt", 0), 0);
    EXPECT_EQ(buffer_lines(buffers[0]), expected);
    EXPECT_FALSE(buffers[0]->flags & BUF_UNIX);
}

// Lines of every length around the reader's 16-byte steps, each shape many times
// over so that most are read in one go and some meet the end of a read block:
// the lines, the encoding and the line ends come out as a plain model of the
// rules has them. A file that is not UTF-8 has one such line only, early on.
TEST_F(LoadSettings, LinesOfEveryShapeAreReadAsTheRulesSay) {
    const std::string shapes[] = {"", "a", "caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "tab\there", "\tlead", "end\t",
                                  "cr\rinside"};
    // A sequence cut by a line end is no UTF-8 even when the next line goes on with it.
    const Lines not_utf8[] = {{}, {"bad \x80 byte"}, {"cut \xE6\x97"}, {"caf\xC3", "\xA9 goes on"}};
    for (int tab_size : {8, 0}) {
        // The first set is empty and leaves the file valid UTF-8; each of the others spoils it
        // once.
        for (const Lines& odd : not_utf8) {
            LoadTabSize = tab_size;
            std::string bytes;
            Lines expected;
            auto add = [&](const std::string& text) {
                bytes += text + "\n";
                // The model: a CR ends a line; a tab becomes blanks to the next stop.
                std::string line;
                // Counts columns in bytes, which is enough because the shapes with tabs are ASCII.
                // Three x and "tab" make 6 bytes, so the tab adds 2 blanks to reach 8. The test
                // for a size above 0 also keeps the remainder from dividing by zero.
                for (char c : text) {
                    if (c == '\r') {
                        expected.push_back(line);
                        line.clear();
                    } else if (c == '\t' && tab_size > 0) {
                        line.append(tab_size - line.size() % tab_size, ' ');
                    } else {
                        line += c;
                    }
                }
                // The LF that add wrote ends whatever is left, so "cr\rinside" gives two lines.
                expected.push_back(line);
            };
            // 40 rounds of 71 lengths and 8 shapes make 22720 calls of add.
            for (int round = 0; round < 40; ++round)
                for (int length = 0; length <= 70; ++length) {
                    for (const std::string& shape : shapes) add(std::string(length, 'x') + shape);
                    // Placed once near the start, so the verdict must outlast all the valid text
                    // after it.
                    if (round == 0 && length == 20)
                        for (const std::string& line : odd) add(line);
                }
            expected.push_back("");
            write("shapes.txt", bytes);
            ASSERT_EQ(load_file("shapes.txt", 0), 0);
            Buffer* buffer = buffers[0];
            SCOPED_TRACE("tab size " + std::to_string(tab_size) + ", odd lines " + std::to_string(odd.size()));
            EXPECT_EQ(buffer_lines(buffer), expected);
            EXPECT_EQ(buffer->line_count, static_cast<int>(expected.size()));
            EXPECT_EQ((buffer->flags & BUF_UTF8) != 0, odd.empty());
            // Lone CRs occur throughout, but the file ends in LF, and that is the line end
            // recorded.
            EXPECT_EQ(buffer->flags & (BUF_UNIX | BUF_CR_ENDS | BUF_FINAL_LINE_END), BUF_UNIX | BUF_FINAL_LINE_END);
            // The next turn writes the same name again and must read it, not switch to this
            // buffer.
            free_all_buffers();
        }
    }
}
