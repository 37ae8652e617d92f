/*
 * Checks what a save does to the files on disk: backups, modes, links, writing in place, refusals,
 * failures and changes made by other programs. A typical test writes a file, makes a modified
 * buffer for it with edit, saves, and compares snapshot, a map of the whole test directory, so
 * that a stray temporary file or backup fails it too. The order matters, because edit records the
 * file's stamp and a save asks before overwriting a file that no longer matches it. Permission
 * tests save in a forked child, and full-disk tests use a small mounted file system.
 */
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "config/config.h"
#include "files/file_access.h"
#include "files/safe_write.h"
#include "files/save_buffer.h"
#include "loop/commands.h"
#include "save_fixture.h"

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

namespace {

class SaveSafety : public SaveTest {
protected:
    // A buffer of the given lines for the file, modified, with LF line ends.
    Buffer* edit(const std::string& name, const std::vector<std::string>& lines) {
        Buffer* buffer = make_current_buffer(lines, BUF_UNIX | BUF_MODIFIED);
        std::strcpy(buffer->name, path(name).c_str());
        // Makes the buffer look as if it had just been loaded from the file as it is now. A file
        // written after this call would count as changed on disk and bring up a question.
        buffer->file_stamp = file_stamp(buffer->name);
        return buffer;
    }
};

}  // namespace

TEST(BackupName, AppendsBakToTheWholeName) {
    // A name that already ends in .bak after some other text is returned unchanged, so such a file
    // has no separate backup. ".bak" alone has nothing before the ending and gets a second one,
    // and the dot in the directory d.x plays no part.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/main.c", "/d/main.c.bak"},   {"/d/main.h", "/d/main.h.bak"},     {"/d/Makefile", "/d/Makefile.bak"},
        {"/d/x.", "/d/x..bak"},           {"/d/notes.bak", "/d/notes.bak"},   {"/d.x/Makefile", "/d.x/Makefile.bak"},
        {"/d/.profile", "/d/.profile.bak"}, {"/d/a.b.c", "/d/a.b.c.bak"},     {"/d/.bak", "/d/.bak.bak"},
    };
    for (const auto& [name, bak] : cases) EXPECT_EQ(backup_name(name), bak) << name;
}

TEST_F(SaveSafety, MakeBackupsKeepsThePreviousVersion) {
    MakeBackups = -1;
    write("main.c", "old\n");
    Buffer* buffer = edit("main.c", {"new", ""});
    ASSERT_EQ(save_buffer(buffer), 0);
    write("main.h", "old header\n");
    ASSERT_EQ(save_buffer(edit("main.h", {"new header"})), 0);
    // As the ending is added to the whole name, main.c and main.h get separate backups and neither
    // overwrites the other's.
    EXPECT_EQ(snapshot(), (Files{{"main.c", "new\n"}, {"main.c.bak", "old\n"}, {"main.h", "new header"},
                                 {"main.h.bak", "old header\n"}}));
    fs::remove(dir / "main.h");
    fs::remove(dir / "main.h.bak");
    line_at(buffer, 2)->length = 0;
    ASSERT_EQ(save_buffer(buffer), 0);
    // The second save replaces the backup with what the first one wrote; the oldest contents are
    // gone.
    EXPECT_EQ(read("main.c.bak"), "new\n");

    edit("Makefile", {"all:"});
    ASSERT_EQ(save_buffer(current_buffer()), 0);
    EXPECT_EQ(read("Makefile.bak"), "");  // no previous version: an empty backup
    write("notes.bak", "old notes");
    // The backup name equals the file's own name, so the file is simply overwritten and "old
    // notes" survives nowhere.
    ASSERT_EQ(save_buffer(edit("notes.bak", {"notes"})), 0);
    EXPECT_EQ(snapshot(), (Files{{"main.c", "new\n"}, {"main.c.bak", "new\n"}, {"Makefile", "all:"},
                                 {"Makefile.bak", ""}, {"notes.bak", "notes"}}));
}

TEST_F(SaveSafety, WithoutMakeBackupsNoBackupIsLeft) {
    write("main.c", "old\n");
    write("other.c", "x");
    // A save without backups must leave a neighbour alone even if its name looks like a backup of
    // the saved file.
    write("other.bak", "a file of its own");
    ASSERT_EQ(save_buffer(edit("main.c", {"new"})), 0);
    ASSERT_EQ(save_buffer(edit("other.c", {"y"})), 0);
    EXPECT_EQ(snapshot(), (Files{{"main.c", "new"}, {"other.c", "y"}, {"other.bak", "a file of its own"}}));
}

TEST_F(SaveSafety, ReplacedFileKeepsItsModeAndLeavesNoTemporaryFile) {
    write("script.sh", "old");
    // An unusual mode, so that finding it again shows it was carried over to the new file rather
    // than left to the defaults.
    fs::permissions(dir / "script.sh", fs::perms(0750));
    ASSERT_EQ(save_buffer(edit("script.sh", {"new"})), 0);
    EXPECT_EQ(stat_of(path("script.sh")).st_mode & 07777, 0750u);
    EXPECT_EQ(snapshot(), (Files{{"script.sh", "new"}}));
}

TEST_F(SaveSafety, SymlinkIsFollowedAndKept) {
    fs::create_directory(dir / "real");
    write("real/target.c", "old");
    fs::create_symlink("real/target.c", dir / "link.c");
    Buffer* buffer = edit("link.c", {"new"});
    ASSERT_EQ(save_buffer(buffer), 0);
    EXPECT_EQ(snapshot(), (Files{{"link.c", "-> real/target.c"}, {"real", "<dir>"}, {"real/target.c", "new"}}));
    // The buffer is named after the link, yet its stamp must be that of the file the link leads
    // to, which is the one written.
    EXPECT_EQ(buffer->file_stamp, file_stamp(path("real/target.c").c_str()));
}

TEST_F(SaveSafety, HardLinkedFileKeepsItsInode) {
    MakeBackups = -1;
    write("a.txt", "old");
    fs::create_hard_link(dir / "a.txt", dir / "b.txt");
    ino_t inode = stat_of(path("a.txt")).st_ino;
    ASSERT_EQ(save_buffer(edit("a.txt", {"new"})), 0);
    // A new file renamed over a.txt would have another inode and leave b.txt with the old text.
    // The same inode shows that the contents were written in place, while the backup is a separate
    // file that keeps "old".
    EXPECT_EQ(stat_of(path("a.txt")).st_ino, inode);
    EXPECT_EQ(snapshot(), (Files{{"a.txt", "new"}, {"b.txt", "new"}, {"a.txt.bak", "old"}}));
}

TEST_F(SaveSafety, OwnerThatCannotBeKeptMeansWritingInPlace) {
    write("a.txt", "old contents");
    ino_t inode = stat_of(path("a.txt")).st_ino;
    // Sets the switch that makes the save write in place even though this file has no second link;
    // SetUp and TearDown reset it. The new text is shorter than the old, so the file must also be
    // cut to 3 bytes.
    safe_write_force_in_place = true;
    ASSERT_EQ(save_buffer(edit("a.txt", {"new"})), 0);
    EXPECT_EQ(stat_of(path("a.txt")).st_ino, inode);
    EXPECT_EQ(snapshot(), (Files{{"a.txt", "new"}}));
}

TEST_F(SaveSafety, WriteRecreatesAFileDeletedOnDisk) {
    write("gone.txt", "text\n");
    ASSERT_NE(load("gone.txt"), nullptr);
    fs::remove(dir / "gone.txt");
    // Enter is the answer to any wait; without a scripted key the host would send Esc.
    answers.keys = {13};
    cmd_write(0);
    // Nothing was edited after loading, so this also shows that cmd_write writes an unmodified
    // buffer.
    EXPECT_EQ(snapshot(), (Files{{"gone.txt", "text\n"}}));
    EXPECT_FALSE(current_buffer()->flags & BUF_MODIFIED);
}

TEST_F(SaveSafety, FailureToCreateIsAlertedAndTheBufferStaysModified) {
    Buffer* buffer = edit("missing/dir/x.txt", {"x"});
    FileStamp stamp = buffer->file_stamp;
    EXPECT_EQ(save_buffer(buffer), ENOENT);
    EXPECT_TRUE(was_shown("No such file or directory"));
    EXPECT_TRUE(buffer->flags & BUF_MODIFIED);
    // The stamp may change only after a successful save, since it stands for the file the buffer
    // was last in step with.
    EXPECT_EQ(buffer->file_stamp, stamp);
    EXPECT_TRUE(snapshot().empty());
}

// Root passes every permission check, so these run in a child that drops to
// an ordinary user.
TEST_F(SaveSafety, PermissionsDecideBetweenReplacingWritingInPlaceAndRefusing) {
    fs::create_directory(dir / "ro");
    fs::create_directory(dir / "rw");
    write("ro/open.txt", "old open");
    write("ro/closed.txt", "old closed");
    write("rw/locked.txt", "old locked");
    fs::permissions(dir, fs::perms(0755));
    // Each file tests one case: open.txt is writable but no new file can be made beside it, so it
    // must be written in place; closed.txt allows neither; locked.txt could be replaced, as its
    // directory is writable, but its own mode must still be respected.
    fs::permissions(dir / "ro/open.txt", fs::perms(0666));
    fs::permissions(dir / "ro/closed.txt", fs::perms(0644));
    fs::permissions(dir / "rw/locked.txt", fs::perms(0444));
    fs::permissions(dir / "ro", fs::perms(0555));
    fs::permissions(dir / "rw", fs::perms(0777));
    // Owned by the user the child becomes, so only its mode stands in the way.
    if (getuid() == 0) {
        ASSERT_EQ(chown(path("rw/locked.txt").c_str(), 65534, 65534), 0);
    }
    ino_t inode = stat_of(path("ro/open.txt")).st_ino;
    // The buffers and their stamps are made before the fork, and the child works on its own copy
    // of them.
    Buffer* open_buffer = edit("ro/open.txt", {"new open"});
    Buffer* closed_buffer = edit("ro/closed.txt", {"new closed"});
    Buffer* locked_buffer = edit("rw/locked.txt", {"new locked"});

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because after setuid the process may no longer do it.
        // Exit code 10 cannot be confused with the failure count, which is at most 4.
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        int failures = 0;
        failures += save_buffer(open_buffer) != 0;
        failures += save_buffer(closed_buffer) != EACCES;
        failures += save_buffer(locked_buffer) != EACCES;
        failures += !was_shown("Permission denied");
        // _exit ends the child at once, without returning to GoogleTest or running the parent's
        // cleanup a second time. Expectations recorded in the child would be lost, so the result
        // travels in the exit status.
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The unchanged inode shows that open.txt was written in place and not replaced.
    EXPECT_EQ(stat_of(path("ro/open.txt")).st_ino, inode);
    // Removing files from ro needs write permission on the directory for a user other than root.
    fs::permissions(dir / "ro", fs::perms(0755));
    EXPECT_EQ(snapshot(), (Files{{"ro", "<dir>"},
                                 {"ro/open.txt", "new open"},
                                 {"ro/closed.txt", "old closed"},
                                 {"rw", "<dir>"},
                                 {"rw/locked.txt", "old locked"}}));
}

// In a directory the user cannot write, its owner can plant NAME.bak: a link
// to a file the user can write, or a file of the owner's open to all. Neither
// gets the old contents; the copy goes to the temporary directory instead.
TEST_F(SaveSafety, ABackupPlantedInADirectoryTheUserCannotWriteReceivesNothing) {
    MakeBackups = -1;
    fs::create_directory(dir / "ro");
    fs::create_directory(dir / "mine");
    write("ro/link.txt", "old link");
    write("ro/shared.txt", "old shared");
    write("mine/victim", "victim stays");
    write("ro/shared.txt.bak", "owner's file");
    // Opening the backup name for writing would follow this link and put the old text into victim.
    fs::create_symlink(dir / "mine/victim", dir / "ro/link.txt.bak");
    fs::permissions(dir, fs::perms(0755));
    // With all four files open to everyone, the system would let the child write to either planted
    // backup, so only the save's own choice keeps them unchanged.
    for (const char* name : {"ro/link.txt", "ro/shared.txt", "mine/victim", "ro/shared.txt.bak"})
        fs::permissions(dir / name, fs::perms(0666));
    fs::permissions(dir / "ro", fs::perms(0555));
    if (getuid() == 0) {
        ASSERT_EQ(chown(path("mine/victim").c_str(), 65534, 65534), 0);
    }
    Buffer* link_buffer = edit("ro/link.txt", {"new link"});
    Buffer* shared_buffer = edit("ro/shared.txt", {"new shared"});
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        int failures = 0;
        failures += save_buffer(link_buffer) != 0;
        failures += save_buffer(shared_buffer) != 0;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fs::permissions(dir / "ro", fs::perms(0755));
    EXPECT_EQ(read("mine/victim"), "victim stays");
    EXPECT_EQ(read("ro/shared.txt.bak"), "owner's file");
    EXPECT_EQ(read("ro/link.txt"), "new link");
    EXPECT_EQ(read("ro/shared.txt"), "new shared");
}

namespace {

class SaveFullDisk : public SaveSafety {
protected:
    fs::path small;
    void SetUp() override {
        SaveSafety::SetUp();
        // A skip returns from SetUp, but TearDown still runs; mounted tells it whether there is
        // something to unmount.
        if (getuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
        small = dir / "small";
        fs::create_directory(small);
        if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        // The mount has to go before the base TearDown, since a directory in use as a mount point
        // cannot be removed. MNT_DETACH takes it out of the tree even while something still has it
        // open.
        if (mounted) umount2(small.c_str(), MNT_DETACH);
        SaveSafety::TearDown();
    }
    bool mounted = false;
    // About size bytes of text in lines of 100.
    std::vector<std::string> lines_of(size_t size, char c) {
        // 99 characters and a line end make 100 bytes, and the division rounds down: 300 * 1024 =
        // 307200 gives 3072 lines. The last line has no line end, so the file would be one byte
        // shorter.
        return std::vector<std::string>(size / 100, std::string(99, c));
    }
};

}  // namespace

TEST_F(SaveFullDisk, LeavesTheOriginalIntactAndSaysSo) {
    std::string old(100 * 1024, 'o');
    write("small/big.txt", old);
    // The new text alone is larger than the 256 KiB mount, so it cannot be completed even as a
    // separate file.
    Buffer* buffer = edit("small/big.txt", lines_of(300 * 1024, 'n'));
    FileStamp stamp = buffer->file_stamp;
    EXPECT_EQ(save_buffer(buffer), ENOSPC);
    EXPECT_TRUE(was_shown("No space left on drive"));
    EXPECT_TRUE(buffer->flags & BUF_MODIFIED);
    EXPECT_EQ(buffer->file_stamp, stamp);
    EXPECT_EQ(snapshot(), (Files{{"small", "<dir>"}, {"small/big.txt", old}}));
}

TEST_F(SaveFullDisk, InPlaceWritePutsTheOldContentsBack) {
    std::string old(80 * 1024, 'o');
    write("small/big.txt", old);
    // The second link makes the save write in place, so on failure the original itself has been
    // touched and must be restored.
    fs::create_hard_link(small / "big.txt", small / "link.txt");
    ino_t inode = stat_of(path("small/big.txt")).st_ino;
    // 200 KiB would fit by itself, but not together with the 80 KiB of old contents, as 280
    // exceeds 256.
    Buffer* buffer = edit("small/big.txt", lines_of(200 * 1024, 'n'));
    EXPECT_EQ(save_buffer(buffer), ENOSPC);
    EXPECT_TRUE(was_shown("No space left on drive"));
    EXPECT_EQ(stat_of(path("small/big.txt")).st_ino, inode);
    EXPECT_EQ(snapshot(), (Files{{"small", "<dir>"}, {"small/big.txt", old}, {"small/link.txt", old}}));
}

// Another program rewrote the file after vux read it, within the same second:
// the save asks before throwing that change away.
TEST_F(SaveSafety, AFileChangedOnDiskIsNotOverwrittenWithoutAQuestion) {
    write("a.txt", "old\n");
    Buffer* buffer = load("a.txt");
    ASSERT_NE(buffer, nullptr);
    buffer->flags |= BUF_MODIFIED;
    // Both versions of the file get this same time, so the time of modification cannot give the
    // change away. The sizes still differ, 4 bytes against 11.
    struct timespec same[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("a.txt").c_str(), same, 0), 0);
    // Takes the stamp after the time was set and before the other program's write, as if the file
    // had been loaded at that moment.
    buffer->file_stamp = file_stamp(buffer->name);
    write("a.txt", "the tool's\n");
    ASSERT_EQ(utimensat(AT_FDCWD, path("a.txt").c_str(), same, 0), 0);

    answers.keys = {'n'};
    EXPECT_EQ(save_buffer(buffer), -1);
    EXPECT_TRUE(was_shown("was changed on disk - overwrite"));
    EXPECT_EQ(read("a.txt"), "the tool's\n");
    EXPECT_TRUE(buffer->flags & BUF_MODIFIED);

    answers.keys = {'y'};
    EXPECT_EQ(save_buffer(buffer), 0);
    EXPECT_EQ(read("a.txt"), "old\n");
    // With no keys left, a question would now be answered by Esc rather than by a yes.
    answers.keys = {};
    buffer->flags |= BUF_MODIFIED;
    EXPECT_EQ(save_buffer(buffer), 0) << "the file is vux's own again: no question";
    EXPECT_TRUE(answers.keys.empty());
}
