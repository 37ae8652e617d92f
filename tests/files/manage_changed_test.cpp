/*
 * Checks how open buffers are compared with their files on disk and how the user is asked about
 * reloading. A test writes a file, opens it, changes it on disk, and queues the screen capture and
 * the key before it calls check_changed_files, because the question box takes its answer from that
 * script. The return value tells whether something was reloaded, and script_used_exactly shows
 * that no question was missing or extra. Buffers lie in the global list with the file opened last
 * at index 0, so the index used in a test depends on the order of opening.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "config/config.h"
#include "files/file_access.h"
#include "files/file_manager.h"
#include "manage_fixture.h"
#include "model/buffer.h"
#include "../support/buffer_fixture.h"

namespace {

class ChangedFiles : public ManageTest {
protected:
    // Rewrites the file with a modification time later than any before.
    void change(const std::string& name, const std::string& bytes) {
        // The write comes first because it sets the modification time itself; the explicit time
        // must be the last thing done to the file.
        write(name, bytes);
        // The counter is static, so it runs on across calls and tests in one process: the first
        // call sets the time two hours ahead, the next one three. Two rewrites in quick succession
        // therefore still differ in time.
        static int step = 0;
        auto later = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1 + ++step);
        std::filesystem::last_write_time(dir / name, later);
    }
    void open(const char* name, uint32_t flags = 0) {
        write(name, "old\n");
        // A failed ASSERT in a helper leaves just the helper; the test that called it goes on.
        ASSERT_EQ(open_file(name, flags), 0);
    }
    void answer(char key, std::string& shown) {
        // The lambda runs later, when the box waits for input, and fills the caller's string by
        // reference. The string must therefore live until check_changed_files returns.
        peek([&] { shown = screen_rows(); });
        chars(std::string(1, key));
    }
};

TEST_F(ChangedFiles, ANewerFileIsReloadedOnYesAndBecomesCurrent) {
    open("a.txt");
    open("b.txt");
    // b.txt was opened last and is at index 0, so index 1 is a.txt, the file about to change.
    buffers[1]->flags |= BUF_MODIFIED;
    change("a.txt", "new\n");
    std::string shown;
    answer('y', shown);
    EXPECT_TRUE(check_changed_files());
    EXPECT_NE(shown.find("File Changed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Reload " + path("a.txt") + "?"), std::string::npos) << shown;
    // The list was b.txt a.txt before the check; the reloaded buffer has moved to the front.
    EXPECT_EQ(list_names(), "a.txt b.txt");
    EXPECT_EQ(line_text(current_buffer()->first_line), "new");
    EXPECT_FALSE(current_buffer()->flags & BUF_MODIFIED) << "the edits are dropped, as the user chose";
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(ChangedFiles, DecliningAsksAgainOnlyAfterTheNextChange) {
    open("a.txt");
    change("a.txt", "new\n");
    std::string shown;
    answer('n', shown);
    EXPECT_FALSE(check_changed_files());
    EXPECT_NE(shown.find("Reload "), std::string::npos) << shown;
    EXPECT_EQ(line_text(current_buffer()->first_line), "old");

    // No answer is queued here, so a repeated question would show up as a script mismatch.
    // Declining must have recorded the version of the file that was refused.
    EXPECT_FALSE(check_changed_files());
    EXPECT_TRUE(script_used_exactly()) << "no question without a new change";

    change("a.txt", "newer\n");
    // Emptied so that the text found below comes from the second question and not from the first.
    shown.clear();
    answer('n', shown);
    EXPECT_FALSE(check_changed_files());
    EXPECT_NE(shown.find("Reload "), std::string::npos) << "asked again after the next change";
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(ChangedFiles, ReloadKeepsTheModeAndTheLock) {
    open("a.bin", OPEN_HEX | OPEN_READONLY);
    // The bytes A and B are 0x41 and 0x42, so a buffer reloaded in hex mode holds the line "41 42
    // ". A reload as text would give "AB".
    change("a.bin", "AB");
    std::string shown;
    answer('y', shown);
    EXPECT_TRUE(check_changed_files());
    ASSERT_EQ(buffer_count, 1);
    EXPECT_EQ(line_text(current_buffer()->first_line), "41 42 ");
    EXPECT_TRUE(current_buffer()->flags & BUF_HEX);
    EXPECT_TRUE(current_buffer()->flags & BUF_LOCKED);
    EXPECT_TRUE(current_buffer()->flags & BUF_READONLY);
}

// A name on the binary list opened as text (-a) comes back as text, and the
// buffer's own edit modes stay as they were set, whatever the lists say.
TEST_F(ChangedFiles, ReloadKeepsTextModeAndTheEditModes) {
    open("prog.exe", OPEN_TEXT | OPEN_AUTOINDENT);
    current_buffer()->flags |= BUF_OVERWRITE;
    current_buffer()->wrap_column = 33;
    open("notes.txt");  // on the auto indent and wordwrap lists
    // Opening set these modes from the lists; they are changed by hand so that a reload which
    // consulted the lists again would be noticed.
    current_buffer()->flags &= ~BUF_AUTOINDENT;
    current_buffer()->wrap_column = 0;
    change("prog.exe", "new\n");
    change("notes.txt", "new\n");
    // Two files changed, so two questions come, one key for each.
    chars("yy");
    EXPECT_TRUE(check_changed_files());
    ASSERT_EQ(buffer_count, 2);
    for (int i = 0; i < 2; ++i) {
        const Buffer* b = buffers[i];
        EXPECT_EQ(line_text(b->first_line), "new") << b->name;
        EXPECT_FALSE(b->flags & (BUF_BINARY | BUF_HEX)) << b->name;
        // The expected modes differ by file: prog.exe keeps auto indent, overwrite and wrap column
        // 33, while notes.txt keeps both flags off and column 0.
        bool exe = std::string(b->name).ends_with("exe");
        EXPECT_EQ((b->flags & BUF_AUTOINDENT) != 0, exe) << b->name;
        EXPECT_EQ((b->flags & BUF_OVERWRITE) != 0, exe) << b->name;
        EXPECT_EQ(b->wrap_column, exe ? 33 : 0) << b->name;
    }
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(ChangedFiles, WriteAccessIsTestedAgainUnlessTheBufferIsLocked) {
    open("locked.txt", OPEN_READONLY);
    open("free.txt");
    // Index 0 is free.txt, opened last. The flag is set without BUF_LOCKED, as if the file had
    // been found unwritable earlier, so the check may clear it; locked.txt got its flag by request
    // and keeps it.
    buffers[0]->flags |= BUF_READONLY;
    // False, since testing the write access again is no reload.
    EXPECT_FALSE(check_changed_files());
    EXPECT_FALSE(buffers[0]->flags & BUF_READONLY) << "the file is writable";
    EXPECT_TRUE(buffers[1]->flags & BUF_READONLY) << "read-only on request stays so";
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(ChangedFiles, NothingIsCheckedWhenCheckFilesIsOff) {
    open("a.txt");
    change("a.txt", "new\n");
    CheckFiles = 0;
    EXPECT_FALSE(check_changed_files());
    EXPECT_TRUE(script_used_exactly());
}

// Tools often rewrite a file within the second vux read it: the nanoseconds,
// the size or the inode tell the versions apart where whole seconds cannot.
TEST_F(ChangedFiles, AChangeWithinTheSameSecondIsOfferedForReloading) {
    // Each case changes one property and holds the others at the values set before opening: time
    // 1000000000 s and 1 ns, size 4 bytes. A comparison that left out that property would see no
    // change and ask nothing.
    struct Case {
        const char* what;
        void (*apply)(const std::filesystem::path& file);
    } cases[] = {
        {"nanoseconds",
         [](const std::filesystem::path& file) {
             // The first entry is the access time and the second the modification time, which goes
             // from 1 ns to 2 ns within the same second.
             struct timespec t[2] = {{1000000000, 1}, {1000000000, 2}};
             utimensat(AT_FDCWD, file.c_str(), t, 0);
         }},
        {"size",
         [](const std::filesystem::path& file) {
             struct timespec t[2] = {{1000000000, 1}, {1000000000, 1}};
             FILE* f = std::fopen(file.c_str(), "ab");
             std::fputs("more\n", f);
             std::fclose(f);
             // Appending five bytes also moved the modification time, so it is put back; what
             // remains is the size, 9 bytes instead of 4.
             utimensat(AT_FDCWD, file.c_str(), t, 0);
         }},
        {"inode",
         [](const std::filesystem::path& file) {
             struct timespec t[2] = {{1000000000, 1}, {1000000000, 1}};
             std::filesystem::path other = file.string() + ".new";
             FILE* f = std::fopen(other.c_str(), "wb");
             std::fputs("new\n", f);
             std::fclose(f);
             utimensat(AT_FDCWD, other.c_str(), t, 0);
             // Both files exist until the rename, so their inodes differ. The replacement has the
             // same length, "new\n" against "old\n", and the same time.
             std::filesystem::rename(other, file);
         }},
    };
    for (const Case& c : cases) {
        write("a.txt", "old\n");
        struct timespec t[2] = {{1000000000, 1}, {1000000000, 1}};
        // The time must be set before the file is opened, since the buffer remembers the state
        // found at loading.
        ASSERT_EQ(utimensat(AT_FDCWD, path("a.txt").c_str(), t, 0), 0);
        ASSERT_EQ(open_file("a.txt", 0), 0);
        c.apply(dir / "a.txt");
        std::string shown;
        answer('n', shown);
        EXPECT_FALSE(check_changed_files());
        EXPECT_NE(shown.find("Reload "), std::string::npos) << c.what;
        EXPECT_TRUE(script_used_exactly()) << c.what;
        EXPECT_FALSE(check_changed_files()) << c.what << ": declined, so not asked again";
        // The pointer is kept because the buffer leaves the list before it is freed. Without this
        // removal the next round's open_file would switch to the open buffer and not read the file
        // with its fresh stamp.
        Buffer* done = buffers[0];
        remove_buffer(0);
        free_buffer(done);
    }
}

TEST_F(ChangedFiles, ADeletedFileIsNotReported) {
    open("a.txt");
    std::filesystem::remove(dir / "a.txt");
    // A missing file raises no question and the buffer stays open, so its text is not lost.
    EXPECT_FALSE(check_changed_files());
    EXPECT_EQ(buffer_count, 1);
    EXPECT_TRUE(script_used_exactly());
}

}  // namespace
