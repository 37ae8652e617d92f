/*
 * Checks how file names are made absolute, taken apart and matched against lists of extensions.
 * Tables of inputs and expected results carry the rules, so a new rule can often be covered by one
 * more row. normalise_path rewrites its argument and depends on HOME and the current directory, so
 * its tests run in a fixture that pins both. Matching is tried by name alone first, then with a
 * buffer whose first line may name an interpreter.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/file_names.h"
#include "files_fixture.h"
#include "model/buffer.h"

class NormalisePath : public FilesTest {
protected:
    std::string saved_home;
    bool had_home = false;
    void SetUp() override {
        FilesTest::SetUp();
        // getenv gives a pointer into the environment, or null when HOME is unset. The text is
        // copied before setenv, which may make that pointer invalid.
        if (const char* home = std::getenv("HOME")) {
            had_home = true;
            saved_home = home;
        }
        setenv("HOME", "/home/tester", 1);
    }
    void TearDown() override {
        if (had_home) setenv("HOME", saved_home.c_str(), 1);
        else unsetenv("HOME");
        FilesTest::TearDown();
    }
};

TEST_F(NormalisePath, Table) {
    const std::string cwd = dir.string();
    const std::string parent = dir.parent_path().string();
    // A ".." at the root stays at the root, and a closing slash survives the clean-up: "/a/b/.."
    // gives "/a" but "/a/b/../" gives "/a/". The last row is 256 bytes long going in, one over the
    // limit, and still succeeds because only the result "/b" has to fit.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"/", "/"},
        {"/a/b", "/a/b"},
        {"/a//b///c", "/a/b/c"},
        {"//server/x", "/server/x"},  // no network paths: "//" is "/"
        {"//", "/"},
        {"///a//", "/a/"},
        {"/a/./b/././c", "/a/b/c"},
        {"/a/b/../c", "/a/c"},
        {"/a/b/../../c", "/c"},
        {"/../x", "/x"},
        {"/a/b/", "/a/b/"},
        {"/a/b/..", "/a"},
        {"/a/b/../", "/a/"},
        {"/a/.", "/a"},
        {"/..", "/"},
        {"~/x.c", "/home/tester/x.c"},
        {"~", "/home/tester"},
        {"x.c", cwd + "/x.c"},
        {"./x.c", cwd + "/x.c"},
        {"../y.c", parent + "/y.c"},
        {"sub/", cwd + "/sub/"},
        {"a\\b", cwd + "/a\\b"},
        {"X.C", cwd + "/X.C"},
        {"/" + std::string(250, 'a') + "/../b", "/b"},
    };
    for (const auto& [given, expected] : cases) {
        std::string path = given;
        EXPECT_TRUE(normalise_path(path)) << given;
        EXPECT_EQ(path, expected) << given;
    }
}

// A missing HOME is no error. The tilde is not taken for a relative name either, or the current
// directory would stand before it.
TEST_F(NormalisePath, WithoutHomeTildeStays) {
    unsetenv("HOME");
    std::string path = "~/x";
    EXPECT_TRUE(normalise_path(path));
    EXPECT_EQ(path, "~/x");
}

TEST_F(NormalisePath, TooLongIsAnErrorAndLeavesThePath) {
    // With a directory of 20 bytes and a limit of 255 this makes 235 bytes, and 20 + 1 + 235 is
    // 256.
    std::string relative(MAX_PATH_LEN - dir.string().size(), 'n');  // one more than fits with the "/"
    std::string path = relative;
    // Cleared so that the value checked below must come from this call.
    errno = 0;
    EXPECT_FALSE(normalise_path(path));
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_EQ(path, relative);

    // The same limits for a character array, with one byte more than the longest path for the
    // terminating NUL.
    char buffer[MAX_PATH_LEN + 1];
    std::memset(buffer, 'x', MAX_PATH_LEN);
    buffer[MAX_PATH_LEN] = 0;
    buffer[0] = '/';
    EXPECT_TRUE(normalise_path(buffer));  // exactly 255 fits
    EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(MAX_PATH_LEN));
    // One byte shorter than the failing name, so the directory, the slash and the name fill the
    // limit exactly.
    std::string fits = relative.substr(1);
    std::strcpy(buffer, fits.c_str());
    EXPECT_TRUE(normalise_path(buffer));
    EXPECT_EQ(std::string(buffer), dir.string() + "/" + fits);
    // The name itself fits the array; only the absolute path would not. After the failure the
    // array must still hold the name as given.
    std::strcpy(buffer, relative.c_str());
    EXPECT_FALSE(normalise_path(buffer));
    EXPECT_EQ(std::string(buffer), relative);
}

TEST(FileNameParts, NameAndExtension) {
    const struct {
        const char* path;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/src/main.c", "main.c", "c"},
        {"archive.tar.gz", "archive.tar.gz", "gz"},
        {"/a.b/Makefile", "Makefile", ""},
        {"/x/name.", "name.", ""},
        {"/x/.profile", ".profile", "profile"},
        {"plain", "plain", ""},
        {"/dir/", "", ""},
        {"a\\b.txt", "a\\b.txt", "txt"},
    };
    // The name begins after the last slash, and a backslash is an ordinary character. The
    // extension begins after the last dot of the name, so the dot in "/a.b/Makefile" does not
    // count.
    for (const auto& c : cases) {
        EXPECT_STREQ(file_name_part(c.path), c.name) << c.path;
        EXPECT_STREQ(extension_part(c.path), c.extension) << c.path;
    }
    // Compares pointers, not texts: without an extension the result must be the end of the path
    // passed in, not some other empty string.
    const char* bare = "/a.b/Makefile";
    EXPECT_EQ(extension_part(bare), bare + std::strlen(bare));
}

TEST(MatchExtension, WithoutBuffer) {
    // Commas, semicolons and blanks separate items, and case is ignored. Against an extension, an
    // item of twelve letters acts as two, "abcdefghij" and "kl", which is why the full
    // twelve-letter extension fails while either piece matches. A single "*" or "?" matches a name
    // with no extension too, but "**" does not.
    const struct {
        const char* name;
        const char* list;
        bool matches;
    } cases[] = {
        {"x.c", "c,cpp", true},
        {"x.CPP", "c,cpp", true},
        {"x.cpp", "C;CPP", true},
        {"x.h", "c,cpp", false},
        {"x.c", "h  c", true},
        {"x.cc", "c", false},
        {"x.c", "cc", false},
        {"Makefile", "*", true},
        {"x", "?", true},
        {"x.c", "**", false},
        {"x.c", "", false},
        {"x.", "c", false},
        {"a.b/c", "b", false},
        {"x.abcdefghijkl", "abcdefghijkl", false},
        {"x.kl", "abcdefghijkl", true},
        {"x.abcdefghij", "abcdefghijkl", true},
        // A name without a dot is matched as a whole, longer than an item too.
        {"Makefile", "mak,makefile", true},
        {"/src/GNUmakefile", "mk gnumakefile", true},
        {"/a.b/Dockerfile", "dockerfile", true},
        {"Makefile.am", "makefile", false},
        {"Makefile", "make", false},
        {"GNUmakefile", "GNUmakefil", false},
        {"x.makefile", "makefile", true},
    };
    for (const auto& c : cases) EXPECT_EQ(match_extension(c.name, c.list, nullptr), c.matches) << c.name << " " << c.list;
}

class MatchInterpreter : public FilesTest {};

// The interpreter is the last part of the path after "#!", and a word without a slash, as in
// "#!bash", does not count. For env the next word that is neither an option nor an assignment is
// taken, and env itself if no usable name follows. A name with an extension is judged by that
// alone, so "script.py" does not match "sh".
TEST_F(MatchInterpreter, FirstLineNamesTheInterpreter) {
    const struct {
        const char* name;
        const char* first_line;
        const char* list;
        bool matches;
    } cases[] = {
        {"script", "#!/bin/bash", "sh,bash", true},
        {"script", "#!/bin/sh", "sh", true},
        {"script", "#! /usr/bin/perl -w", "perl", true},
        {"script", "#!/usr/bin/env perl", "perl", true},
        {"script", "#!/usr/bin/env perl", "env", false},
        {"script", "#!/usr/bin/env python3", "py,python3", true},
        {"script", "#!/usr/bin/env -S python3 -u", "python3", true},
        {"script", "#!/usr/bin/env LANG=C /usr/bin/perl -w", "perl", true},
        {"script", "#!/usr/bin/env", "env", true},
        {"script", "#!/usr/bin/env ./", "env", true},
        {"script", "#!bash", "bash", false},
        {"script", "# /bin/sh", "sh", false},
        {"script", "#!/bin/sh", "", false},
        {"script.py", "#!/bin/sh", "sh", false},
        {"script", "", "*", true},
    };
    for (const auto& c : cases) {
        Buffer* buffer = new_buffer("script", 0);
        Line* line = buffer->first_line;
        int n = static_cast<int>(std::strlen(c.first_line));
        ASSERT_TRUE(resize_line(line, n));
        // memcpy must not get a null pointer even for zero bytes, and an empty line can have a
        // null text.
        if (n) std::memcpy(line->text, c.first_line, n);
        line->length = static_cast<uint16_t>(n);
        EXPECT_EQ(match_extension(c.name, c.list, buffer), c.matches) << c.first_line << " " << c.list;
        // A buffer may add matches but never take one away: whatever matches by name alone must
        // match with the buffer too.
        EXPECT_FALSE(match_extension(c.name, c.list, nullptr) && !c.matches);
        free_buffer(buffer);
    }
}
