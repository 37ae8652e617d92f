/*
 * Checks how lines of a browser file are read and written. parse_location picks a file name, line
 * and column out of loosely formatted text such as error messages, while browse_entry_text and
 * browse_entry_message produce the entry and the message shown for it. Most parsing cases are a
 * table of plain strings; names with blanks need real files, as the parser looks on disk to decide
 * where such a name starts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "model/line.h"
#include "search/browser_file.h"
#include "../support/scratch_directory.h"

namespace {

// A line_number or column of 0 means none was read. A location without a line number is not valid,
// while a missing column does no harm.
struct LocationCase {
    const char* line;
    const char* file;
    long line_number;
    long column;
    bool valid;
};

class ParseLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ParseLocation, ReadsFileLineAndColumn) {
    const LocationCase& c = GetParam();
    BrowseLocation location = parse_location(c.line);
    EXPECT_STREQ(location.file, c.file);
    EXPECT_EQ(location.line, c.line_number);
    EXPECT_EQ(location.column, c.column);
    EXPECT_EQ(location.valid(), c.valid);
}

// A word with a dot is preferred as the name, so "Error" gives way to "main.c", while "In" and
// "Makefile" stand because nothing better follows. Commas, semicolons and repeated blanks
// separate, and 0x1F reads as 31. In "bad.c bad 4" the word "bad" takes the line's place as 0,
// leaving 4 as the column.
INSTANTIATE_TEST_SUITE_P(
    BrowserLines, ParseLocation,
    ::testing::Values(LocationCase{"main.c 12:5", "main.c", 12, 5, true},
                      LocationCase{"main.c:12:5: error: expected ';'", "main.c", 12, 5, true},
                      LocationCase{"Error main.c 12: undefined", "main.c", 12, 0, true},
                      LocationCase{"C:\\src\\main.c:7: warning", "C:\\src\\main.c", 7, 0, true},
                      LocationCase{"/src/a.c:3: note", "/src/a.c", 3, 0, true},
                      LocationCase{"  a.c,,  0x1F ;; 2", "a.c", 31, 2, true},
                      LocationCase{"In function 'main':", "In", 0, 0, false},
                      LocationCase{"bad.c bad 4", "bad.c", 0, 4, false},
                      LocationCase{"<messages>", "", 0, 0, false},
                      LocationCase{"\"zz\" not found", "", 0, 0, false},
                      LocationCase{"Makefile 9", "Makefile", 9, 0, true},
                      LocationCase{"", "", 0, 0, false}));

TEST(ParseLocationLimits, OnlyTheFirst79CharactersAndFourTokensCount) {
    // After 75 blanks the name fills characters 76 to 78 and a blank is the 79th, so the name is
    // read whole and "12" is cut off.
    std::string padded = std::string(75, ' ') + "a.c 12";
    EXPECT_STREQ(parse_location(padded.c_str()).file, "a.c");
    EXPECT_EQ(parse_location(padded.c_str()).line, 0) << "the line number lies past character 79";
    EXPECT_EQ(parse_location("w x.c y z 5").line, 0) << "scanning stops after the fourth token";
}

// A file name with blanks is read whole when a file of that name exists.
TEST(ParseLocationLimits, NamesWithBlanksThatExistAreOneToken) {
    ScratchDirectory scratch;
    // Must come before the files are made: they are created, and mostly looked up, by names
    // relative to the current directory.
    ASSERT_TRUE(scratch.enter("vux-location"));
    for (const char* name : {"my prog.c", "a b c.h", "prog.c", "two  blanks.c"}) std::ofstream(name) << "x\n";
    const std::string dir = scratch.dir.string();
    const struct {
        std::string line, file;
        long line_number, column;
    } cases[] = {
        {"my prog.c 1:5", "my prog.c", 1, 5},
        {"my prog.c:3:2: error: x", "my prog.c", 3, 2},
        {dir + "/a b c.h 7:1", dir + "/a b c.h", 7, 1},  // as browse writes it
        {"In file my prog.c 4", "my prog.c", 4, 0},
        {"two  blanks.c 2:2", "two  blanks.c", 2, 2},
        {"no such.c 2:1", "such.c", 2, 1},  // nothing of that name: the usual rules
        {"my,prog.c 6", "prog.c", 6, 0},     // only blanks join
    };
    // Blanks join words only if the result exists: "my prog.c" is found even behind "In file", but
    // "no such.c" is not there and shrinks to "such.c".
    for (const auto& c : cases) {
        BrowseLocation location = parse_location(c.line.c_str());
        EXPECT_EQ(std::string(location.file), c.file) << c.line;
        EXPECT_EQ(location.line, c.line_number) << c.line;
        EXPECT_EQ(location.column, c.column) << c.line;
    }
    scratch.leave();
}

TEST(BrowseEntries, TextHeaderTestAndMessage) {
    // The column is passed from 0 and written from 1; the line number is written as given.
    EXPECT_EQ(browse_entry_text("main.c", 12, 0), "main.c 12:1");
    EXPECT_FALSE(is_header_entry("/a/foo.c 1:1"));
    EXPECT_TRUE(is_header_entry("/a/foo.h 1:5"));
    // The extension is matched without regard to case.
    EXPECT_TRUE(is_header_entry("/a/foo.Hpp 1:5"));
    EXPECT_FALSE(is_header_entry("/a/x.h2/foo.c 1:5")) << "a directory's dot does not make a header";

    Line* line = new_line(200);
    std::memset(line->text, 'e', 200);
    std::string shown = browse_entry_message(3, 17, line);
    // The message is cut at 78 bytes: 7 for "[3/17] " and 71 of the line's 200.
    EXPECT_EQ(shown.size(), 78u);
    EXPECT_EQ(shown.substr(0, 8), "[3/17] e");
    // A UTF-8 line is cut at a character start: "[3/17] " (7 bytes) and 35 whole "é".
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xA9";
    std::memcpy(line->text, accents.data(), 200);
    // The 71 bytes left would split a two-byte character, so only 70 are used and the message is
    // 77 bytes long.
    EXPECT_EQ(browse_entry_message(3, 17, line), "[3/17] " + accents.substr(0, 70));
    free_line(line);
}

}  // namespace
