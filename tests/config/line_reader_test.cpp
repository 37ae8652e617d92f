/*
 * Pins down how read_config_line splits bytes into lines. A helper puts the bytes in a temporary
 * file and collects lines until the reader reports the end of the file. The tests cover the mixes
 * of CR and LF and the cut at 80 characters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config/config.h"

namespace {

// Every line the reader gives for the bytes, the last one being the line that
// end of file ended.
std::vector<std::string> read_lines(const std::string& bytes) {
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    std::vector<std::string> lines;
    char line[CONFIG_LINE_LENGTH + 1];
    bool more = true;
    while (more) {
        more = read_config_line(file, line);
        // The line is stored even when the call returned false, because the end of the file can
        // close a line with text.
        lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

using Lines = std::vector<std::string>;

struct ReaderCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

const std::string x80(80, 'x');

TEST(ConfigLineReader, LineEnds) {
    // The cases fit one rule: the character that ends a line, even an ordinary 81st one, is
    // dropped together with a CR and then an LF directly after it. So LF LF LF ends "a" with the
    // first two and an empty line with the third.
    const ReaderCase cases[] = {
        {"empty file", "", {""}},
        {"no line end", "TabSize=8", {"TabSize=8"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"LF alone", "a\nb\n", {"a", "b", ""}},
        {"LF LF is one end", "a\n\nb", {"a", "b"}},
        {"CR CR LF is one end", "a\r\r\nb", {"a", "b"}},
        {"CR alone", "a\rb", {"a", "b"}},
        {"CR LF CR LF keeps the empty line", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF LF LF", "a\n\n\nb", {"a", "", "b"}},
        {"80 characters then CR LF", x80 + "\r\nb", {x80, "b"}},
        {"81st character dropped", x80 + "Y\r\nb", {x80, "b"}},
        {"rest after the 81st is a line", x80 + "YZ\r\nb", {x80, "Z", "b"}},
        {"81st is CR", x80 + "\rb", {x80, "b"}},
    };
    for (const ReaderCase& c : cases) EXPECT_EQ(read_lines(c.bytes), c.lines) << c.name;
}

TEST(ConfigLineReader, VeryLongLineIsCutInto80CharacterPieces) {
    std::string bytes;
    for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
    Lines lines = read_lines(bytes);
    // 10000 = 123 * 81 + 37: each piece of 80 loses the character after it.
    ASSERT_EQ(lines.size(), 124u);
    // Piece i starts at i * 81, so piece 1 starts at byte 81 and byte 80 is lost.
    for (size_t i = 0; i < 123; ++i) EXPECT_EQ(lines[i], bytes.substr(i * 81, 80)) << i;
    EXPECT_EQ(lines[123], bytes.substr(123 * 81));
}

}  // namespace
