#include "tools/launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/regular_file.h"
#include "term/host.h"
#include "util/text.h"

extern char** environ;

namespace {

// The host hands its screen back for the run and takes it again afterwards.
struct HostSuspended {
    HostSuspended() {
        if (host) host->suspend();
    }
    ~HostSuspended() {
        if (host) host->resume();
    }
};

// While a tool has the terminal, ctrl+C and ctrl+\\ are meant for the tool:
// they do not end vux, as system() has it.
struct KeyboardSignalsIgnored {
    struct sigaction old_int {}, old_quit {};
    KeyboardSignalsIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &old_int);
        sigaction(SIGQUIT, &ignore, &old_quit);
    }
    ~KeyboardSignalsIgnored() {
        sigaction(SIGINT, &old_int, nullptr);
        sigaction(SIGQUIT, &old_quit, nullptr);
    }
};

struct FileActions {
    posix_spawn_file_actions_t actions;
    bool ok = posix_spawn_file_actions_init(&actions) == 0;
    ~FileActions() {
        if (ok) posix_spawn_file_actions_destroy(&actions);
    }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    bool ok = posix_spawnattr_init(&attributes) == 0;
    ~SpawnAttributes() {
        if (ok) posix_spawnattr_destroy(&attributes);
    }
};

// The files of the redirections, opened by vux before the tool starts: the
// input only when it is a regular file (a FIFO would hold the tool and vux for
// ever), the output without following a symlink and only when it is a regular
// file of one link, so that no planted link or FIFO is written through.
struct RedirectFiles {
    int input = -1, output = -1;
    ~RedirectFiles() {
        if (input >= 0) close(input);
        if (output >= 0) close(output);
    }
};

int open_output(const char* path) {
    int fd = open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st;
    int error = 0;
    if (fstat(fd, &st) != 0) error = errno;
    else if (!S_ISREG(st.st_mode)) error = ERROR_NOT_REGULAR;
    else if (st.st_nlink > 1) error = EMLINK;
    else if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
    if (error) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool open_redirects(const LaunchSpec& spec, RedirectFiles& files) {
    if (!spec.input_file.empty() && (files.input = open_regular(spec.input_file.c_str())) < 0) return false;
    if (!spec.output_file.empty() && (files.output = open_output(spec.output_file.c_str())) < 0) return false;
    return true;
}

bool set_up_files(posix_spawn_file_actions_t* actions, const RedirectFiles& files, bool keep_terminal) {
    if (files.input >= 0) {
        if (posix_spawn_file_actions_adddup2(actions, files.input, 0) != 0) return false;
    } else if (!keep_terminal) {
        if (posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
    }
    if (files.output >= 0 && posix_spawn_file_actions_adddup2(actions, files.output, 1) != 0) return false;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // The tool inherits no descriptor of vux beyond the standard three.
    if (posix_spawn_file_actions_addclosefrom_np(actions, 3) != 0) return false;
#endif
    return true;
}

// The tool starts with no signal blocked and the signals vux ignores or catches
// back at their defaults.
bool set_up_signals(posix_spawnattr_t* attributes) {
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    return posix_spawnattr_setsigmask(attributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(attributes, &defaults) == 0 &&
           posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
}

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return LAUNCH_FAILED;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return LAUNCH_FAILED;
}

}  // namespace

std::string find_program(const char* name) {
    auto executable = [](const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
    };
    if (std::strchr(name, '/')) return executable(name) ? std::string(name) : std::string();
    const char* list = std::getenv("PATH");
    if (!list) return std::string();
    std::string dirs = list;
    for (size_t start = 0;;) {
        size_t end = dirs.find(':', start);
        std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string path = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (executable(path)) return path;
        if (end == std::string::npos) return std::string();
        start = end + 1;
    }
}

int launch_file_error = 0;

int launch_and_wait(const LaunchSpec& spec) {
    launch_file_error = 0;
    if (spec.argv.empty()) return LAUNCH_FAILED;
    std::vector<std::string> words = spec.argv;
    // In a window the tool gets a terminal window of its own; a filter reads and
    // writes its files, so it runs as it is.
    std::string terminal = host ? host->tool_terminal() : std::string();
    if (spec.input_file.empty() && spec.output_file.empty()) {
        if (!terminal.empty())
            words.insert(words.begin(), {terminal, "-e"});
        else if (host && host->wants_tool_terminal())
            message_box("No terminal emulator found to run %s in: set TERMINAL or install xterm", words[0].c_str());
    }
    std::vector<char*> argv;
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);

    RedirectFiles redirects;
    if (!open_redirects(spec, redirects)) {
        launch_file_error = errno > 0 ? errno : EIO;
        return LAUNCH_FAILED;
    }
    FileActions files;
    SpawnAttributes attributes;
    bool keep_terminal = host && host->tools_get_terminal();
    if (!files.ok || !attributes.ok || !set_up_files(&files.actions, redirects, keep_terminal) ||
        !set_up_signals(&attributes.attributes))
        return LAUNCH_FAILED;

    HostSuspended suspended;
    KeyboardSignalsIgnored keyboard;
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &files.actions, &attributes.attributes, argv.data(), environ) != 0)
        return LAUNCH_FAILED;
    return wait_for(pid);
}

int launch_and_wait(const char* command_line) {
    LaunchSpec spec;
    if (!make_launch_spec(split_words(command_line), spec)) return LAUNCH_FAILED;
    return launch_and_wait(spec);
}
