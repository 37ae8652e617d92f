/*
 * Checks file queries against real files in the fixture's directory dir, where relative names are
 * looked up too. Directories must not pass for files, and a missing name has to give a plain
 * answer rather than an error.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "files/file_access.h"
#include "files_fixture.h"

using FileAccess = FilesTest;

// A pattern needs at least one match that is not a directory: "dir.?" finds just the directory
// dir.c and fails, while "*.c" succeeds through a.c. A link to a file counts as a file.
TEST_F(FileAccess, ExistsWithWildcards) {
    write("a.c", "a");
    write("b.cpp", "bb");
    write(".hidden", "");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_directory(dir / "dir.c");
    write("sub/inner.h", "h");
    std::filesystem::create_symlink(dir / "a.c", dir / "link.lnk");
    const std::pair<std::string, bool> cases[] = {
        {"a.c", true},       {"missing.c", false}, {"sub", false},        {"*.c", true},
        {"*.h", false},      {"?.c", true},        {"??.c", false},       {"s*", false},
        {"*", true},         {"*.*", true},        {"sub/*.h", true},     {"sub/?????.h", true},
        {"sub/*.c", false},  {"*.lnk", true},      {"b.c*", true},        {"dir.?", false},
        {"A.C", false},      {".h*", true},        {"nosuchdir/*", false},
    };
    for (const auto& [name, exists] : cases) EXPECT_EQ(file_exists(name.c_str()), exists) << name;
    EXPECT_TRUE(file_exists(path("*.cpp").c_str()));
}

// A star may have to give back what it took: for "*ab" and "aab" the first a cannot begin the
// match. "*.*" also takes names without a dot.
TEST(MatchWildcard, Table) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"*", "anything", true}, {"*", "", true},         {"*.*", "noext", true},    {"*.c", "x.c", true},
        {"*.c", "x.cc", false},  {"*.c", "x.C", false},   {"?", "", false},          {"a?c", "abc", true},
        {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxbyy", false}, {"*ab", "aab", true}, {"abc", "abc", true},
        {"abc", "abcd", false},  {"**x", "yx", true},
    };
    for (const auto& c : cases) EXPECT_EQ(match_wildcard(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(FileAccess, SizeAndTimeOfRegularFilesOnly) {
    write("five", "12345");
    std::filesystem::create_directory(dir / "sub");
    // Sets both times to a whole second, so the result can be compared exactly.
    struct timespec times[2] = {{1234567890, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("five").c_str(), times, 0), 0);
    EXPECT_EQ(file_size("five"), 5);
    // The size is -1 on failure because 0 is the size of an empty file.
    EXPECT_EQ(file_size("sub"), -1);
    EXPECT_EQ(file_size("missing"), -1);
    EXPECT_EQ(modification_time("five"), 1234567890);
    EXPECT_EQ(modification_time("sub"), 0);
    EXPECT_EQ(modification_time("missing"), 0);
}

TEST_F(FileAccess, WritableTestsTheDirectoryOfAMissingFile) {
    write("w", "w");
    EXPECT_TRUE(file_writable(path("w").c_str()));
    EXPECT_TRUE(file_writable(path("missing").c_str()));
    EXPECT_FALSE(file_writable(path("nosuchdir/missing").c_str()));
}
