// Runs inside a signal handler: only open, write, fsync, close, unlink and
// signal calls; no allocation, no stdio. The lines are written as a save would
// write them, into static storage.
#include "files/emergency_save.h"
#include "files/write_all.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "config/config.h"
#include "files/save_buffer.h"
#include "model/buffer.h"

namespace {

constexpr int MAX_SAVE_NUMBER = 999;

volatile sig_atomic_t saving = 0;

struct RawSink {
    int fd = -1;
    bool failed = false;
    unsigned char buffer[1 << 16];
    size_t used = 0;

    bool drain() {
        if (!write_all(fd, buffer, used)) {
            failed = true;
            return false;
        }
        used = 0;
        return true;
    }
    bool put(const unsigned char* bytes, size_t count) {
        while (count) {
            if (used == sizeof buffer && !drain()) return false;
            size_t part = sizeof buffer - used < count ? sizeof buffer - used : count;
            std::memcpy(buffer + used, bytes, part);
            used += part;
            bytes += part;
            count -= part;
        }
        return true;
    }
    unsigned char* reserve(size_t count) {
        if (count > sizeof buffer - used && (count > sizeof buffer || !drain())) return nullptr;
        return buffer + used;
    }
    void commit(unsigned char* end) { used = static_cast<size_t>(end - buffer); }
    bool fill(unsigned char c, size_t count) {
        for (; count; --count)
            if (!put(&c, 1)) return false;
        return true;
    }
};

RawSink sink;

size_t append(char* out, size_t at, size_t size, const char* text) {
    while (*text && at + 1 < size) out[at++] = *text++;
    out[at] = 0;
    return at;
}

size_t append_number(char* out, size_t at, size_t size, int n) {
    char digits[12];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    while (k && at + 1 < size) out[at++] = digits[--k];
    out[at] = 0;
    return at;
}

void say(const char* a, const char* b) {
    (void)!write(2, a, std::strlen(a));
    (void)!write(2, b, std::strlen(b));
    (void)!write(2, "\n", 1);
}

// NAME.save, or NAME.save.1, ... when that exists; -1 when none can be made.
int create_save_file(const char* name, char* path, size_t size) {
    size_t base = append(path, 0, size, name);
    base = append(path, base, size, ".save");
    for (int n = 0; n <= MAX_SAVE_NUMBER; ++n) {
        if (n > 0) append_number(path, append(path, base, size, "."), size, n);
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// So that the new name survives a crash of the system too.
void sync_directory_of(const char* path) {
    char dir[MAX_PATH_LEN + 32];
    size_t end = append(dir, 0, sizeof dir, path);
    while (end > 0 && dir[end - 1] != '/') --end;
    if (end == 0) return;
    dir[end > 1 ? end - 1 : end] = 0;
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

void save_one(const Buffer* buffer) {
    char path[MAX_PATH_LEN + 32];
    int fd = create_save_file(buffer->name, path, sizeof path);
    if (fd < 0) {
        say("vux: could not save ", buffer->name);
        return;
    }
    sink.fd = fd;
    sink.used = 0;
    sink.failed = false;
    int tab = buffer_tab_size(buffer);
    for (const Line* line = buffer->first_line; line && !sink.failed; line = line->next())
        line_encoding::encode(sink, line, buffer->flags, tab, StripOnSave, LoadTabSize, true, nullptr);
    bool ok = !sink.failed && sink.drain() && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(path);
        say("vux: could not save ", buffer->name);
        return;
    }
    sync_directory_of(path);
    say("vux: saved ", path);
}

}  // namespace

void emergency_save() {
    if (saving) return;
    saving = 1;
    int saved_errno = errno;
    for (int i = 0; i < buffer_count && i < MAX_BUFFERS; ++i) {
        const Buffer* buffer = buffers[i];
        // Only buffers of files: not the kill buffer, the error list or help.
        if (!buffer || !(buffer->flags & BUF_MODIFIED) || (buffer->flags & BUF_KILL) || buffer->name[0] != '/')
            continue;
        save_one(buffer);
    }
    errno = saved_errno;
}

namespace {

// Sent from outside: hangups, kill, the keyboard's signals (their keys are
// editor keys in raw mode, but kill sends them too), timers and limits.
constexpr int SENT_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR, SIGSTKFLT};
// Raised by a fault of vux itself: the saves go to new files, so trying them
// cannot make anything worse.
constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};

void (*restore_before_ending)() = nullptr;

void on_ending_signal(int sig) {
    if (restore_before_ending) restore_before_ending();
    emergency_save();
    signal(sig, SIG_DFL);
    raise(sig);  // delivered once the handler returns, with the default action
}

}  // namespace

void install_ending_signal_handlers(void (*restore)()) {
    restore_before_ending = restore;
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    // While one handler runs, no other ending signal starts a second one.
    sigemptyset(&action.sa_mask);
    for (int sig : SENT_SIGNALS) sigaddset(&action.sa_mask, sig);
    for (int sig : SENT_SIGNALS) sigaction(sig, &action, nullptr);
    action.sa_flags = SA_RESETHAND;  // a fault inside the handler ends vux at once
    for (int sig : FAULT_SIGNALS) sigaction(sig, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
}

void block_ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : SENT_SIGNALS) sigaddset(&set, sig);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}
