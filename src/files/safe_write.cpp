#include "files/safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "config/paths.h"
#include "files/file_stream.h"
#include "util/text.h"

bool safe_write_force_in_place = false;

namespace {

constexpr int MAX_LINK_DEPTH = 40;

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a name stands for: symlinks are followed, also to a target that does
// not exist yet (which is then created).
bool resolve_target(const char* name, std::string& target) {
    std::string path = name;
    for (int depth = 0; depth < MAX_LINK_DEPTH; ++depth) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n < 0) return false;
        link[n] = 0;
        path = link[0] == '/' ? std::string(link) : directory_of(path) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// Temporary files are named ".NAME.vux-PID-XXXXXX", so that a later save can
// tell those that a killed vux left behind.
std::string temp_prefix(const std::string& base) { return "." + base.substr(0, 200) + ".vux-"; }

// A new file beside the target, created exclusively with mode 0600; -1 with errno.
int create_temp(const std::string& dir, const std::string& base, std::string& temp) {
    temp = dir + "/" + temp_prefix(base) + std::to_string(getpid()) + "-XXXXXX";
    return mkostemp(temp.data(), O_CLOEXEC);
}

// Removes the temporary files of base in dir whose vux no longer runs: owned
// by this user, regular, and named by a process that does not exist.
void remove_stale_temps(const std::string& dir, const std::string& base) {
    const std::string prefix = temp_prefix(base);
    DIR* listing = opendir(dir.c_str());
    if (!listing) return;
    while (dirent* entry = readdir(listing)) {
        const char* name = entry->d_name;
        if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
        char* end = nullptr;
        long pid = std::strtol(name + prefix.size(), &end, 10);
        if (end == name + prefix.size() || *end != '-' || std::strlen(end + 1) != 6 || pid <= 0) continue;
        if (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(listing), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid())
            unlinkat(dirfd(listing), name, 0);
    }
    closedir(listing);
}

// A file of a name vux owns, made anew: whatever is there (a planted symlink,
// a FIFO) is removed first, and the create fails rather than follow a link
// planted in between.
int create_replacing(const char* path, mode_t mode) {
    unlink(path);
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

void remove_quietly(const std::string& path) {
    int saved = errno;
    unlink(path.c_str());
    errno = saved;
}

void sync_directory(const std::string& dir) {
    int saved = errno;
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    errno = saved;
}

mode_t new_file_mode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool close_checked(int fd) {
    if (close(fd) == 0) return true;
    if (errno <= 0) errno = EIO;
    return false;
}

// The stream safe_write gives the job's writer: large buffers, and every few
// megabytes the system is told to start on the disk writes, so that the disk
// works while the rest is encoded and the final fsync has little left to wait for.
constexpr off_t WRITEBACK_STEP = 8 << 20;

FileStream* active_stream = nullptr;
off_t active_written = 0, active_started = 0;

// Runs the job's writer on fd and pushes out what is pending; the bytes now
// written end at the file offset.
bool write_contents(int fd, SafeWrite& job) {
    FileStream* file = new_stream(fd, true, SAVE_BUFFER_SIZE);
    if (!file) return false;
    active_stream = file;
    active_written = active_started = 0;
    errno = 0;
    bool ok = job.write(file, job.context) && push_stream(file);
    if (!ok && errno <= 0) errno = EIO;
    int saved = errno;
    active_stream = nullptr;
    free_stream(file);
    errno = saved;
    return ok;
}

// Copies every byte from one descriptor to another, from their current offsets.
bool copy_bytes(int from, int to) {
    const size_t size = 1 << 18;
    char* buffer = static_cast<char*>(std::malloc(size));
    if (!buffer) {
        errno = ENOMEM;
        return false;
    }
    bool ok = true;
    for (;;) {
        ssize_t got = read(from, buffer, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(to, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                if (put == 0) errno = EIO;
                ok = false;
                break;
            }
            done += put;
        }
        if (!ok) break;
    }
    int saved = errno;
    std::free(buffer);
    errno = saved;
    return ok;
}

// The backup of a file about to be replaced by a rename: a second link to the
// old contents when the file system has links, else a copy.
void keep_backup(const std::string& target, bool exists, const char* backup) {
    int saved = errno;
    if (!exists) {
        int fd = create_replacing(backup, new_file_mode());
        if (fd >= 0) close(fd);
        errno = saved;
        return;
    }
    unlink(backup);
    if (link(target.c_str(), backup) != 0) {
        std::string temp;
        int to = create_temp(directory_of(backup), base_of(backup), temp);
        int from = open(target.c_str(), O_RDONLY | O_CLOEXEC);
        bool ok = to >= 0 && from >= 0 && copy_bytes(from, to) && fsync(to) == 0;
        struct stat st;
        if (ok && fstat(from, &st) == 0) fchmod(to, st.st_mode & 07777);
        if (from >= 0) close(from);
        if (to >= 0) ok = close_checked(to) && ok;
        if (to >= 0 && !(ok && rename(temp.c_str(), backup) == 0)) remove_quietly(temp);
    }
    errno = saved;
}

struct SafetyCopy {
    std::string path;
    bool is_backup = false;  // the copy is the job's backup and stays
};

constexpr int MAX_COPY_NUMBER = 99;

// name, or name.1, ... when an earlier copy is still there (it is the user's
// to look at: nothing replaces it).
int create_visible_copy(const std::string& name, std::string& path) {
    for (int n = 0; n <= MAX_COPY_NUMBER; ++n) {
        path = name;
        if (n > 0) path += "." + std::to_string(n);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The backup in a directory vux cannot write, when it can take the copy: a
// regular file of this user's with no other link, opened without following a
// link (its directory's owner could have planted one).
int open_own_backup(const char* backup, const struct stat& old) {
    int fd = open(backup, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid() ||
        st.st_ino == old.st_ino || ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// An fsynced copy of the old contents of target, made before it is overwritten:
// beside it under a visible name (NAME.vux-copy) while the write goes on, or
// in a directory vux cannot write, the backup when one is to stay (null: none),
// else a temporary file in the temporary directory.
bool make_safety_copy(const std::string& target, const struct stat& old, const std::string& dir, bool dir_writable,
                      const char* backup, SafetyCopy& copy) {
    int from = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    int to = -1;
    std::string temp;
    if (dir_writable) {
        to = create_visible_copy(target + SAFETY_COPY_SUFFIX, temp);
    } else if (backup) {
        to = open_own_backup(backup, old);
        if (to >= 0) {
            copy.path = backup;
            copy.is_backup = true;
        }
    }
    if (to < 0 && !dir_writable) {
        std::string unfinished = unfinished_copy_path(old.st_dev, old.st_ino);
        if (make_dirs(directory_of(unfinished))) to = create_visible_copy(unfinished, temp);
    }
    if (to < 0 && !dir_writable) {  // no state directory: a temporary file, named should vux die
        const char* tmp = std::getenv("TMPDIR");
        to = create_temp(tmp && tmp[0] == '/' ? tmp : "/tmp", base_of(target), temp);
    }
    if (to < 0) {
        int saved = errno;
        close(from);
        errno = saved;
        return false;
    }
    if (!copy.is_backup) copy.path = temp;
    bool ok = copy_bytes(from, to) && fsync(to) == 0;
    if (ok) fchmod(to, old.st_mode & 07777);
    int saved = errno;
    close(from);
    ok = close_checked(to) && ok;
    if (!ok) saved = errno;
    if (ok && dir_writable) sync_directory(dir);  // the copy's name is there before the file changes
    if (!ok && !copy.is_backup) remove_quietly(copy.path);
    errno = saved;
    return ok;
}

}  // namespace

std::string unfinished_copy_path(unsigned long long device, unsigned long long inode) {
    return state_dir() + "/unfinished/" + std::to_string(device) + "-" + std::to_string(inode);
}

namespace {

// Puts the old contents back into an overwritten file.
bool restore_from(int fd, const SafetyCopy& copy, off_t old_size) {
    int from = open(copy.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return false;
    bool ok = lseek(fd, 0, SEEK_SET) == 0 && copy_bytes(from, fd) && ftruncate(fd, old_size) == 0 && fsync(fd) == 0;
    close(from);
    return ok;
}

int write_in_place(SafeWrite& job, const std::string& target, const struct stat& old, const std::string& dir,
                   bool dir_writable) {
    SafetyCopy copy;
    const char* backup = job.keep_backup ? job.backup : nullptr;
    if (!make_safety_copy(target, old, dir, dir_writable, backup, copy)) return errno > 0 ? errno : EIO;
    int error = 0;
    int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
    } else {
        off_t end = 0;
        if (!write_contents(fd, job) || (end = lseek(fd, 0, SEEK_CUR)) < 0 || ftruncate(fd, end) != 0 ||
            fsync(fd) != 0) {
            error = errno > 0 ? errno : EIO;
            if (!restore_from(fd, copy, old.st_size)) job.original_changed = true;
            close(fd);
        } else if (!close_checked(fd)) {
            error = errno;
        }
    }
    if (job.original_changed) {
        // The copy is all that is left of the old contents: it stays where it is.
        job.rescued = copy.path;
    } else if (!copy.is_backup && backup && dir_writable && rename(copy.path.c_str(), backup) == 0) {
        sync_directory(dir);  // the copy is the backup now
    } else if (!copy.is_backup) {
        remove_quietly(copy.path);
    }
    return error;
}

}  // namespace

bool push_stream(FileStream* file) {
    if (file != active_stream) return file_flush(file);
    active_written += static_cast<off_t>(file->pos);
    if (!file_flush(file)) return false;
    if (active_written - active_started >= WRITEBACK_STEP) {
        sync_file_range(file->fd, active_started, active_written - active_started, SYNC_FILE_RANGE_WRITE);
        active_started = active_written;
    }
    return true;
}

int safe_write(SafeWrite& job) {
    job.original_changed = false;
    std::string target = job.name;
    if (!job.fresh && !resolve_target(job.name, target)) return errno;
    const std::string dir = directory_of(target);
    struct stat old;
    bool exists = (job.fresh ? lstat(target.c_str(), &old) : stat(target.c_str(), &old)) == 0;
    if (!exists && errno != ENOENT) return errno;
    if (exists && S_ISDIR(old.st_mode)) return EISDIR;
    // Only regular files are written: a FIFO would block, a device never fills.
    // A fresh file replaces whatever has its name.
    if (exists && !S_ISREG(old.st_mode) && !job.fresh) return ERROR_NOT_REGULAR;
    remove_stale_temps(dir, base_of(target));
    if (job.fresh) exists = false;
    // A file vux may not write is not replaced either.
    if (exists && access(target.c_str(), W_OK) != 0) return errno;
    bool dir_writable = access(dir.c_str(), W_OK | X_OK) == 0;
    if (exists && (old.st_nlink > 1 || !dir_writable)) return write_in_place(job, target, old, dir, dir_writable);

    std::string temp;
    int fd = create_temp(dir, base_of(target), temp);
    if (fd < 0) {
        if (exists && (errno == EACCES || errno == EPERM)) return write_in_place(job, target, old, dir, false);
        return errno;
    }
    if (exists) {
        struct stat mine;
        bool owner_kept = fchown(fd, old.st_uid, old.st_gid) == 0 ||
                          (fstat(fd, &mine) == 0 && mine.st_uid == old.st_uid && mine.st_gid == old.st_gid);
        if (!owner_kept || safe_write_force_in_place) {
            close(fd);
            remove_quietly(temp);
            return write_in_place(job, target, old, dir, dir_writable);
        }
    }
    // After the owner: changing it may clear the set-id bits.
    if (fchmod(fd, exists ? old.st_mode & 07777 : new_file_mode()) != 0 && exists) {
        close(fd);
        remove_quietly(temp);
        return write_in_place(job, target, old, dir, dir_writable);
    }
    bool ok = write_contents(fd, job) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (!close_checked(fd) && !error) error = errno;
    if (!error) {
        if (job.backup && job.keep_backup) keep_backup(target, exists, job.backup);
        if (rename(temp.c_str(), target.c_str()) != 0) error = errno;
    }
    if (error) {
        remove_quietly(temp);
        return error;
    }
    sync_directory(dir);
    return 0;
}
