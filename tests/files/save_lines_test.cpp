#include <cctype>
#include <cstring>
#include <cerrno>
#include <string>
#include <vector>

#include "config/config.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "files/save_buffer.h"
#include "save_fixture.h"

using Lines = std::vector<std::string>;

namespace {

struct LineCase {
    const char* what;
    int strip;
    int load_tab;
    uint32_t flags;
    Lines lines;
    std::string bytes;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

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
};

class SaveLines : public SaveTest, public ::testing::WithParamInterface<LineCase> {};

}  // namespace

TEST_P(SaveLines, WritesTheLineRules) {
    const LineCase& c = GetParam();
    StripOnSave = c.strip;
    LoadTabSize = c.load_tab;
    Buffer* buffer = make_current_buffer(c.lines, c.flags | BUF_MODIFIED);
    std::strcpy(buffer->name, path("out.txt").c_str());
    ASSERT_EQ(save_buffer(buffer), 0);
    EXPECT_EQ(read("out.txt"), c.bytes);
    EXPECT_FALSE(buffer->flags & BUF_MODIFIED);
    EXPECT_EQ(buffer->file_stamp, file_stamp(buffer->name));
}

INSTANTIATE_TEST_SUITE_P(Files, SaveLines, ::testing::ValuesIn(line_cases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

namespace {

std::string every_byte_but_line_ends() {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        if (c != '\n' && c != '\r') bytes += static_cast<char>(c);
    return bytes;
}

// Larger than the write buffers and the steps in which writes go to the disk.
std::string many_lines() {
    std::string text;
    for (int i = 0; text.size() < (9u << 20); ++i) text += std::string(i % 13, ' ') + "line " + std::to_string(i) + "\r\n";
    return text;
}

std::string counting_bytes(int n) {
    std::string bytes;
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(i * 7 + 3);
    return bytes;
}

struct RoundTrip {
    const char* what;
    uint32_t open_flags;
    bool defaults;  // StripOnSave and LoadTabSize at their defaults
    std::string bytes;
};

void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.what; }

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

INSTANTIATE_TEST_SUITE_P(Files, SaveRoundTrip, ::testing::ValuesIn(round_trips), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Mixed line ends cannot all come back: the last line end read decides for the file.
TEST_F(SaveTest, MixedLineEndsTakeTheLastOne) {
    StripOnSave = 0;
    LoadTabSize = 0;
    write("mixed.txt", "a\r\nb\rc\n");
    ASSERT_EQ(save_buffer(load("mixed.txt")), 0);
    EXPECT_EQ(read("mixed.txt"), "a\nb\nc\n");
    write("mixed2.txt", "a\nb\r");
    ASSERT_EQ(save_buffer(load("mixed2.txt")), 0);
    EXPECT_EQ(read("mixed2.txt"), "a\rb\r");
}

TEST_F(SaveTest, BadHexTextFailsOnTheOffendingCharacterAndLeavesTheFile) {
    write("data.hex", "old");
    Buffer* buffer = make_current_buffer({"41 42", "43 4G 44"}, BUF_HEX);
    std::strcpy(buffer->name, path("data.hex").c_str());
    EXPECT_EQ(save_buffer(buffer), ENOEXEC);
    EXPECT_TRUE(was_shown("Unable to execute file"));
    EXPECT_EQ(buffer->cursor_line, line_at(buffer, 2));
    EXPECT_EQ(buffer->cursor_index, 4);
    EXPECT_TRUE(buffer->flags & BUF_MODIFIED);
    EXPECT_EQ(snapshot(), (std::map<std::string, std::string>{{"data.hex", "old"}}));
}

TEST_F(SaveTest, TruncatedBufferIsWrittenOnlyAfterYes) {
    Buffer* buffer = make_current_buffer({"part"}, BUF_TRUNCATED | BUF_UNIX | BUF_MODIFIED);
    std::strcpy(buffer->name, path("big.txt").c_str());
    answers.keys = {'n'};
    EXPECT_EQ(save_buffer(buffer), -1);
    EXPECT_TRUE(was_shown(" was truncated - write anyway"));
    EXPECT_TRUE(snapshot().empty());
    answers.keys = {'y'};
    EXPECT_EQ(save_buffer(buffer), 0);
    EXPECT_EQ(read("big.txt"), "part");
    EXPECT_FALSE(buffer->flags & BUF_TRUNCATED);
}
