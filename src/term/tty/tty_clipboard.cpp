/*
 * Copying goes to several places at once, while pasting takes the first source that yields text.
 * put keeps the bytes in own, appends an escape sequence to terminal_out for the caller to write,
 * and feeds a desktop program if one is found. get asks the desktop program first and falls back
 * to own. The program is looked up anew on each call and runs as a child that the caller waits
 * for.
 */
#include "term/tty/tty_clipboard.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/launch.h"

extern char** environ;

namespace {

bool on_path(const char* program) { return !find_program(program).empty(); }

// The desktop's clipboard programs, when there is a desktop to talk to.
const char* const* copy_command() {
    static const char* const wl[] = {"wl-copy", nullptr};
    static const char* const x[] = {"xclip", "-selection", "clipboard", "-in", nullptr};
    // With both variables set, wl-copy wins; xclip still serves when wl-copy is not on the path.
    if (std::getenv("WAYLAND_DISPLAY") && on_path("wl-copy")) return wl;
    if (std::getenv("DISPLAY") && on_path("xclip")) return x;
    return nullptr;
}

const char* const* paste_command() {
    static const char* const wl[] = {"wl-paste", "--no-newline", nullptr};
    static const char* const x[] = {"xclip", "-selection", "clipboard", "-out", nullptr};
    if (std::getenv("WAYLAND_DISPLAY") && on_path("wl-paste")) return wl;
    if (std::getenv("DISPLAY") && on_path("xclip")) return x;
    return nullptr;
}

// Runs argv with `input` on its stdin and collects its stdout; false when it
// cannot be started or fails.
bool run_filter(const char* const* argv, const std::string& input, std::string* output) {
    int in_pipe[2], out_pipe[2];
    // Close-on-exec keeps the child from inheriting the write end of its own stdin, which would
    // hide end of file from it; the dup2 copies on 0 and 1 stay open.
    if (pipe2(in_pipe, O_CLOEXEC) != 0) return false;
    if (pipe2(out_pipe, O_CLOEXEC) != 0) {
        close(in_pipe[0]);
        close(in_pipe[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The read loop below sees end of file only once no write end of out_pipe is open, ours
    // included.
    close(in_pipe[0]);
    close(out_pipe[1]);
    if (rc != 0) {
        close(in_pipe[1]);
        close(out_pipe[0]);
        return false;
    }
    size_t done = 0;
    while (done < input.size()) {
        ssize_t n = write(in_pipe[1], input.data() + done, input.size() - done);
        if (n < 0) break;
        done += static_cast<size_t>(n);
    }
    // Must come before the reading: a program that reads its stdin to the end finishes only after
    // this.
    close(in_pipe[1]);
    char chunk[4096];
    ssize_t n;
    // Drained even without an output string, so that a full pipe cannot block the child.
    while ((n = read(out_pipe[0], chunk, sizeof chunk)) > 0)
        if (output) output->append(chunk, static_cast<size_t>(n));
    close(out_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string base64(const unsigned char* data, size_t length) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        // A lone 0x4D gives v = 0x4D0000, so digits 19 and 16, then padding: "TQ==".
        unsigned v = data[i] << 16;
        if (i + 1 < length) v |= data[i + 1] << 8;
        if (i + 2 < length) v |= data[i + 2];
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += i + 1 < length ? digits[v >> 6 & 63] : '=';
        out += i + 2 < length ? digits[v & 63] : '=';
    }
    return out;
}

std::string TtyClipboard::osc52(const char* bytes, size_t length) {
    return "\x1b]52;c;" + base64(reinterpret_cast<const unsigned char*>(bytes), length) + "\x1b\\";
}

bool TtyClipboard::put(const char* bytes, size_t length, std::string& terminal_out) {
    own.assign(bytes, length);
    terminal_out += osc52(bytes, length);
    if (const char* const* argv = copy_command()) run_filter(argv, own, nullptr);
    return true;
}

bool TtyClipboard::get(std::string& text) {
    if (const char* const* argv = paste_command()) {
        std::string outside;
        // Empty output counts as no answer, so own is used instead.
        if (run_filter(argv, std::string(), &outside) && !outside.empty()) {
            text = outside;
            return true;
        }
    }
    if (own.empty()) return false;
    text = own;
    return true;
}

// Does not run the paste program, so get can still return false after a true here.
bool TtyClipboard::has_text() { return !own.empty() || paste_command() != nullptr; }
