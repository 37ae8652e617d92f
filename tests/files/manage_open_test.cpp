/*
 * Checks how a name given to the editor becomes a buffer: by switching to an open one, loading a
 * file, expanding a wildcard, searching directories below, or making a new buffer. It also covers
 * the helpers that search a path list, read a quoted name under the cursor and open project files.
 * Tests lay out files in the scratch directory, call the function and compare the buffer list,
 * whose first entry is the current buffer. Several depend on global settings or environment
 * variables, which are set just before the call.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/config.h"
#include "files/file_manager.h"
#include "files/load_file.h"
#include "manage_fixture.h"
#include "model/buffer.h"
#include "../support/buffer_fixture.h"

namespace {

class OpenFile : public ManageTest {
protected:
    // Runs the open while the screen is read at the first box and the box is dismissed.
    int open_with_box(const char* name, uint32_t flags, std::string& shown) {
        // The capture must be queued before the key, because the key closes the box and its text
        // would be gone.
        peek([&] { shown = screen_rows(); });
        key(27);
        return open_file(name, flags);
    }
};

TEST_F(OpenFile, BareNameSwitchesToTheOpenBufferWithThatNamePart) {
    write("src/x.c", "int x;\n");
    write("b.txt", "b\n");
    std::filesystem::create_directory(dir / "elsewhere");
    ASSERT_EQ(open_file(path("src/x.c").c_str(), 0), 0);
    ASSERT_EQ(open_file("b.txt", 0), 0);
    // No x.c exists in this directory, so the bare name can succeed without a new buffer just by
    // matching the name part of the open src/x.c.
    std::filesystem::current_path(dir / "elsewhere");

    EXPECT_EQ(open_file("x.c", 0), 0);
    EXPECT_EQ(list_names(), "src/x.c b.txt");
    EXPECT_EQ(open_file("./x.c", 0), 0) << "a name with a directory part is not matched by its name part";
    EXPECT_EQ(list_names(), "elsewhere/x.c src/x.c b.txt");
    // "./x.c" names a file in the current directory, and since none is there a new, empty buffer
    // is made for it.
    EXPECT_TRUE(current_buffer()->flags & BUF_NEW);
    EXPECT_TRUE(script_used_exactly());
}

// One file is one buffer, whatever name leads to it; a name that is no path
// ("kill") never stands for a file of the current directory.
TEST_F(OpenFile, AnotherNameOfAnOpenFileSwitchesToIt) {
    write("real.c", "int x;\n");
    write("kill", "k\n");
    std::filesystem::create_symlink("real.c", dir / "link.c");
    std::filesystem::create_hard_link(dir / "real.c", dir / "hard.c");
    ASSERT_EQ(open_file("real.c", 0), 0);
    Buffer* kill = new_buffer("kill", BUF_KILL);
    // The kill buffer is put in front so that the first open in the loop has to bring real.c
    // forward to give "real.c kill".
    insert_buffer_first(kill);
    // The names reach the same file through a symbolic link, a doubled leading slash, a hard link,
    // and a relative path to the link. Comparing name strings would miss them.
    for (const std::string& name : std::vector<std::string>{path("link.c"), "/" + path("real.c"), "hard.c", "./link.c"}) {
        EXPECT_EQ(open_file(name.c_str(), 0), 0) << name;
        EXPECT_EQ(list_names(), "real.c kill") << name;
    }
    ASSERT_EQ(open_file(path("kill").c_str(), 0), 0);
    // The first "kill" is the file, shown relative to the directory; the last is the kill buffer,
    // whose name has no directory at all.
    EXPECT_EQ(list_names(), "kill real.c kill");
    EXPECT_NE(current_buffer(), kill);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OpenFile, ModeRequestForAnOpenFileSwitchesAndSaysSo) {
    write("a.txt", "a\n");
    write("b.txt", "b\n");
    ASSERT_EQ(open_file("a.txt", 0), 0);
    ASSERT_EQ(open_file("b.txt", 0), 0);
    std::string shown;
    EXPECT_EQ(open_with_box("a.txt", OPEN_HEX, shown), 0);
    EXPECT_NE(shown.find("File is already open - switching to the existing copy"), std::string::npos) << shown;
    EXPECT_EQ(list_names(), "a.txt b.txt");
    // The request for hex mode is not applied to the open buffer; the box tells the user so.
    EXPECT_FALSE(current_buffer()->flags & BUF_HEX);
    EXPECT_EQ(open_file(path("b.txt").c_str(), 0), 0) << "without a mode request nothing is said";
    EXPECT_EQ(list_names(), "b.txt a.txt");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(OpenFile, WildcardLoadsEveryPlainMatchAndTheLastLoadedIsCurrent) {
    for (const char* name : {"a.c", "b.c", "c.c", "notes.txt", ".hidden.c"}) write(name, "x\n");
    // A directory that matches the pattern, like the hidden file above, must be passed over
    // without an error.
    std::filesystem::create_directory(dir / "dir.c");
    std::string last;
    // Directory order is not defined, so the expected last match is found by walking the directory
    // here. This holds as long as the opener goes through it in the same order and does not sort.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename();
        if (entry.is_regular_file() && name.ends_with(".c") && name[0] != '.') last = name;
    }

    EXPECT_EQ(open_file("*.c", 0), 0);
    ASSERT_EQ(buffer_count, 3);
    std::set<std::string> names;
    for (int i = 0; i < buffer_count; ++i) names.insert(relative(buffers[i]->name));
    EXPECT_EQ(names, (std::set<std::string>{"a.c", "b.c", "c.c"}));
    EXPECT_EQ(relative(current_buffer()->name), last);
}

TEST_F(OpenFile, WildcardWithoutMatchesIsAlertedAndOpensNothing) {
    write("a.c", "x\n");
    std::string shown;
    EXPECT_EQ(open_with_box("*.xyz", 0, shown), ENOENT);
    EXPECT_NE(shown.find("No such file or directory"), std::string::npos) << shown;
    EXPECT_EQ(buffer_count, 0);
    // The error must also survive in errno after the box has been drawn and dismissed.
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(OpenFile, UnreadableMatchIsAlertedWithItsReason) {
    std::filesystem::create_directory(dir / "folder");
    std::string shown;
    // A name without wildcards goes straight to loading, so a directory is reported and not
    // skipped as in a wildcard match.
    EXPECT_EQ(open_with_box("folder", 0, shown), EISDIR);
    EXPECT_NE(shown.find("Is a directory"), std::string::npos) << shown;
    EXPECT_EQ(buffer_count, 0);
}

TEST_F(OpenFile, MissingNameIsSearchedBelowThenMadeNew) {
    write("lib/sub/util.h", "util\n");
    write("deep/a/b/far.h", "far\n");
    write(".git/x/hid.h", "hidden\n");
    write("lib/sub/none.txt", "not searched\n");
    // The setting bounds the depth: util.h lies two directories down and is found with 2 but not
    // with 1, far.h lies three down and needs 3. Hidden directories are left out, and a name with
    // a directory part, such as sub/none.txt, is not searched for.
    const struct {
        int file_search;
        const char* name;
        const char* opened;
        bool made_new;
    } cases[] = {
        {2, "util.h", "lib/sub/util.h", false},
        {1, "util.h", "util.h", true},
        {0, "util.h", "util.h", true},
        {3, "far.h", "deep/a/b/far.h", false},
        {2, "far.h", "far.h", true},
        {3, "hid.h", "hid.h", true},
        {2, "sub/none.txt", "sub/none.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with FileSearch " + std::to_string(c.file_search));
        // Buffers of the round before must go, or "util.h" would match the open lib/sub/util.h by
        // its name part and no search would take place.
        free_all_buffers();
        FileSearch = c.file_search;
        EXPECT_EQ(open_file(c.name, 0), 0);
        ASSERT_EQ(buffer_count, 1);
        EXPECT_EQ(relative(current_buffer()->name), c.opened);
        EXPECT_EQ((current_buffer()->flags & BUF_NEW) != 0, c.made_new);
    }
    EXPECT_TRUE(script_used_exactly());
}

// The action is a plain function that cannot capture anything, so its count and the names it was
// given live here. A test must reset them before use.
int calls = 0;
std::vector<std::string> seen;
int fail_on_second(const char* path, uint32_t argument) {
    seen.push_back(path);
    // The argument doubles as the error to return, which shows that expand_wildcards hands it
    // through unchanged.
    return ++calls == 2 ? static_cast<int>(argument) : 0;
}

TEST_F(OpenFile, ExpandWildcardsStopsAtTheFirstFailingAction) {
    for (const char* name : {"a.log", "b.log", "c.log"}) write(name, "");
    calls = 0;
    seen.clear();
    EXPECT_EQ(expand_wildcards(path("*.log").c_str(), fail_on_second, EIO), EIO);
    // Three files match, but the error from the second call ends the expansion before the third.
    EXPECT_EQ(calls, 2);

    calls = 0;
    seen.clear();
    EXPECT_EQ(expand_wildcards(path("*.none").c_str(), fail_on_second, EIO), ENOENT);
    EXPECT_EQ(calls, 0);
    // A name without wildcards is passed on even though no such file exists. The count is 0 here,
    // so this call succeeds and the next one, being the second, returns EIO.
    EXPECT_EQ(expand_wildcards("missing.txt", fail_on_second, EIO), 0);
    EXPECT_EQ(expand_wildcards("missing.txt", fail_on_second, EIO), EIO);
    EXPECT_EQ(seen, (std::vector<std::string>{"missing.txt", "missing.txt"}));
}

TEST_F(OpenFile, SearchPathTriesTheNameThenEachDirectoryWithEachExtension) {
    write("one/readme.txt", "");
    write("two/tool.exe", "");
    write("three/tool", "");
    write("here.txt", "");
    // The list mixes the accepted separators with a blank after one, a slash at the end of a
    // directory and an empty last entry; none of these may spoil a lookup.
    std::string list = path("one") + ": " + path("two") + "/;" + path("three") + ",";
    setenv("VUX_TEST_PATH", list.c_str(), 1);
    // Directories are tried in list order, so "tool" with "exe" stops at two/tool.exe. With "bat"
    // nothing is found although three/tool exists: once extensions are given, the bare name is not
    // enough. A name that has its own extension is found as it stands, and here.txt is returned as
    // typed because it is found before the list is used.
    const struct {
        const char* name;
        const char* extensions;
        std::string found;
    } cases[] = {
        {"tool", nullptr, path("three/tool")},
        {"tool", "exe", path("two/tool.exe")},
        {"tool", "bat, exe", path("two/tool.exe")},
        {"tool", "bat", ""},
        {"readme.txt", "exe", path("one/readme.txt")},
        {"here.txt", nullptr, "here.txt"},
        {"nothing", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.extensions ? c.extensions : "(none)"));
        char result[MAX_PATH_LEN + 1] = {};
        EXPECT_EQ(search_path(result, c.name, c.extensions, "VUX_TEST_PATH"), !c.found.empty());
        if (!c.found.empty()) {
            EXPECT_EQ(std::string(result), c.found);
        }
    }
    unsetenv("VUX_TEST_PATH");
}

TEST_F(OpenFile, NameUnderCursorTakesQuotedNamesAlongTheIncludePaths) {
    write("inc/stdio.h", "");
    write("vinc/mine.h", "");
    write("inc/local.h", "");
    write("local.h", "");
    setenv("INCLUDE", path("inc").c_str(), 1);
    setenv("VUX_INCLUDE", path("vinc").c_str(), 1);
    // In the first line the opening bracket is at 9, the name runs from 10 to 16 and the closing
    // bracket is at 17. Positions 9 to 16 count as on the name, 17 does not. An unclosed or
    // unquoted name gives nothing, nor does a cursor past the end of the line.
    const struct {
        const char* line;
        int cursor;
        std::string expected;
    } cases[] = {
        {"#include <stdio.h>", 12, path("inc/stdio.h")},
        {"#include <stdio.h>", 9, path("inc/stdio.h")},
        {"#include <stdio.h>", 16, path("inc/stdio.h")},
        {"#include <stdio.h>", 17, ""},
        {"#include <stdio.h>", 3, ""},
        {"#include \"mine.h\"", 12, path("vinc/mine.h")},
        {"#include \"local.h\"", 11, path("local.h")},
        {"x = 'new.txt';", 6, path("new.txt")},
        {"#include <stdio.h", 12, ""},
        {"a stdio.h b", 4, ""},
        {"<>", 0, ""},
        {"\"a\"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.cursor));
        free_all_buffers();
        make_current_buffer({c.line})->cursor_index = c.cursor;
        // Filled beforehand so that a call which finds nothing must itself write the empty string.
        char result[MAX_PATH_LEN + 1] = "junk";
        name_under_cursor(result);
        EXPECT_EQ(std::string(result), c.expected);
    }
    unsetenv("INCLUDE");
    unsetenv("VUX_INCLUDE");
}

TEST_F(OpenFile, ProjectFilesAreTheFilesWithTheMakeFilesExtensions) {
    for (const char* name : {"m.c", "n.ij", "o.txt", "p.abcdefgh", "q.abcdefghij"}) write(name, "");
    // Extensions are taken in pieces of at most eight characters, so "abcdefghij" acts as
    // "abcdefgh" and "ij". That is why p.abcdefgh and n.ij are opened while q.abcdefghij is not.
    std::strcpy(MakeFiles, "c; abcdefghij");
    open_project_files();
    std::set<std::string> names;
    for (int i = 0; i < buffer_count; ++i) names.insert(relative(buffers[i]->name));
    EXPECT_EQ(names, (std::set<std::string>{"m.c", "n.ij", "p.abcdefgh"}));
    EXPECT_EQ(errno, 0);
}

}  // namespace
