// The Print command: the printer is `lpr`, found on PATH, fed on its stdin.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "display/message_line.h"
#include "files/write_all.h"
#include "tools/launch.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/prompts.h"

extern char** environ;

namespace {

int print_indent = 0;
constexpr size_t ABORT_CHECK_BYTES = 4096;

bool find_printer(std::string& path) {
    path = find_program("lpr");
    return !path.empty();
}

// The printer's stdin; -1 when it could not be started.
int start_printer(const std::string& path, pid_t& pid) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
    // Its own messages would land on the editor's screen.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("lpr"), nullptr};
    int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[0]);
    if (error != 0) {
        close(pipe_fds[1]);
        return -1;
    }
    return pipe_fds[1];
}

struct PrinterPipe {
    explicit PrinterPipe(int to) : fd(to) {}
    int fd;
    unsigned char buffer[ABORT_CHECK_BYTES];
    size_t used = 0;
    bool failed = false;

    bool flush() {
        if (!write_all(fd, buffer, used)) {
            failed = true;
            return false;
        }
        used = 0;
        return true;
    }
    // False when the user aborted or the printer went away.
    bool put(unsigned char c) {
        if (used == sizeof buffer && (!flush() || check_abort())) return false;
        buffer[used++] = c;
        return true;
    }
};

// Every line's bytes, CR LF between the lines of text and hex buffers, a form
// feed at the end. False when aborted or when the printer failed.
bool send_buffer(PrinterPipe& out, const Buffer* buffer) {
    const bool binary = buffer->flags & BUF_BINARY;
    const bool text = !(buffer->flags & (BUF_BINARY | BUF_HEX));
    for (const Line* line = buffer->first_line; line; line = line->next()) {
        if (check_abort()) return false;
        for (int i = 0; i < line->length; ++i) {
            unsigned char c = line->text[i];
            if (text && PrintAscii && (c < 32 || c > 126)) c = ' ';
            if (!out.put(c)) return false;
        }
        if (line->next() && !binary && !(out.put('\r') && out.put('\n'))) return false;
    }
    return out.put(12) && out.flush();
}

}  // namespace

void cmd_print(KeyCode) {
    Buffer* buffer = current_buffer();
    if (!buffer) return;
    if (!(buffer->flags & BUF_BINARY)) {
        int indent = prompt_number("Print indent", print_indent);
        if (prompt_cancelled) return;
        print_indent = indent;
    }
    std::string lpr;
    pid_t pid = -1;
    int fd = find_printer(lpr) ? start_printer(lpr, pid) : -1;
    if (fd < 0) {
        alert("Printer not ready");
        return;
    }
    show_message_text("Printing...", 0);
    term_refresh();
    term_flush_keys();
    term_hide_cursor();

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    PrinterPipe out(fd);
    bool sent = send_buffer(out, buffer);
    close(fd);
    if (!sent && !out.failed) kill(pid, SIGTERM);  // aborted: the job is dropped
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    sigaction(SIGPIPE, &previous, nullptr);
    term_show_cursor();

    if (sent && WIFEXITED(status) && WEXITSTATUS(status) == 0) show_message_text("Printing completed", 1);
    else if (sent || out.failed) alert("Printer not ready");
}
