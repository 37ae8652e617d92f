#include "term/tty/tty_host.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/emergency_save.h"
#include "files/write_all.h"
#include "term/grid_box.h"
#include "loop/loop_state.h"
#include "term/cp437.h"
#include "term/host.h"
#include "term/input.h"
#include "term/pasted_text.h"
#include "term/screen.h"
#include "term/tty/tty_clipboard.h"
#include "term/tty/tty_input.h"
#include "term/tty/tty_writer.h"

namespace {

constexpr int CELL_W = 8, CELL_H = 16;  // pixels of a cell as the mouse state counts them
constexpr auto ESC_TIMEOUT = std::chrono::milliseconds(25);
// Looks for input without a wait in between (a long command's checks for
// abort) read the terminal at most this often.
constexpr auto LOOK_GAP = std::chrono::microseconds(250);

const char ENTER_SEQUENCE[] =
    "\x1b[22;0t"                                // keep the title to give it back
    "\x1b[?1049h\x1b[?7l"                       // alternate screen, no autowrap
    "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h"  // mouse: buttons, motion, SGR
    "\x1b[?2004h\x1b[?1004h"                    // bracketed paste, focus reports
    "\x1b[?u\x1b[c";                            // kitty keyboard query, then device attributes

// Also written from signal handlers, so it is a fixed string.
const char LEAVE_SEQUENCE[] =
    "\x1b[<u\x1b[>4;0m"
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l"
    "\x1b[?2004l\x1b[?1004l\x1b[?7h\x1b[0 q\x1b[?25h\x1b[0m\x1b[?1049l"
    "\x1b[23;0t";

// The keyboard modes vux asks for once the terminal said which it has.
const char KITTY_KEYS[] = "\x1b[>15u";  // disambiguate, event types, alternate keys, every key as an escape code
const char MODIFY_OTHER_KEYS[] = "\x1b[>4;2m";

int tty_in = 0, tty_out = 1;
struct termios saved_termios;
volatile sig_atomic_t terminal_taken = 0;
int wake_pipe[2] = {-1, -1};  // signals to the signal thread
int editor_wake = -1;          // other threads to the editor's wait for input (an eventfd)

// Async-signal-safe: only write and tcsetattr.
void give_back_terminal() {
    if (!terminal_taken) return;
    terminal_taken = 0;
    write_all(tty_out, LEAVE_SEQUENCE, sizeof LEAVE_SEQUENCE - 1);
    tcsetattr(tty_in, TCSAFLUSH, &saved_termios);
}

void take_terminal() {
    struct termios raw = saved_termios;
    raw.c_iflag &= ~(BRKINT | ICRNL | INPCK | ISTRIP | IXON | IXOFF);
    raw.c_oflag &= ~OPOST;
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~(ECHO | ICANON | IEXTEN | ISIG);  // ctrl+Z and ctrl+C are editor keys
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(tty_in, TCSAFLUSH, &raw);
    write_all(tty_out, ENTER_SEQUENCE, sizeof ENTER_SEQUENCE - 1);
    terminal_taken = 1;
}

void notify(char what) {
    int saved = errno;
    if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &what, 1);
    errno = saved;
}

void on_winch(int) { notify('w'); }
void on_cont(int) { notify('c'); }

// Stopped from outside (kill -TSTP; ctrl+Z is an editor key): the terminal is
// given back before the stop; SIGCONT takes it again (on_cont).
void on_stop_signal(int sig) {
    int saved = errno;
    give_back_terminal();
    signal(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig);  // vux stops here until continued
    struct sigaction again {};
    again.sa_handler = on_stop_signal;
    sigemptyset(&again.sa_mask);
    sigaction(sig, &again, nullptr);
    errno = saved;
}

class TtyHost final : public Host {
public:
    TtyHost() { writer_.truecolor = truecolor_terminal(); }

    static bool truecolor_terminal() {
        const char* c = std::getenv("COLORTERM");
        return c && (std::strcmp(c, "truecolor") == 0 || std::strcmp(c, "24bit") == 0);
    }

    void repaint() override {
        std::lock_guard<std::mutex> paint(paint_mutex_);
        paint_locked();
    }

    void set_title(const char* title) override {
        std::lock_guard<std::mutex> paint(paint_mutex_);
        std::string s = title_sequence(title);
        write_all(tty_out, s.data(), s.size());
    }

    void show_pointer(bool) override {}
    void move_pointer(int, int) override {}
    int cell_width() const override { return CELL_W; }
    int cell_height() const override { return CELL_H; }

    int shift_state() override {
        std::lock_guard<std::mutex> lock(state_mutex_);
        if (!focused_) return 0;
        int mods = kitty_ ? live_mods_ : (alt_held_ ? TTY_ALT : 0) | (shift_held_ ? TTY_SHIFT : 0);
        if (alt_held_) ++alt_seen_;
        return (mods & TTY_SHIFT ? 3 : 0) | (mods & TTY_CTRL) | (mods & TTY_ALT);
    }

    // Without key-release events, alt and shift are reported held from when a
    // key that carries them reaches the editor until the editor waits again.
    // Such a key waits here until the editor waits with an empty queue; an alt
    // key is announced first, so that the editor notices alt (and opens the
    // menu bar) before the key arrives, as with a real alt key.
    void editor_waiting() override { feed(); }

    // A polling loop (the menu bar, a dialog) that has settled waits just the same.
    void editor_idle() override { feed(); }

    bool feeds_on_wait() override {
        std::lock_guard<std::mutex> lock(state_mutex_);
        return !deferred_.empty() || alt_held_ || release_after_read_;
    }

    // The editor thread reads the terminal itself whenever it waits or looks
    // for input: a key needs no hand-over from another thread.
    bool reads_on_editor_thread() const override { return true; }
    void read_input(int ms) override;
    void interrupt_read() override {
        if (std::this_thread::get_id() == editor_thread) return;
        uint64_t one = 1;
        (void)!write(editor_wake, &one, sizeof one);
    }

    void mouse_polled() override {
        std::lock_guard<std::mutex> lock(state_mutex_);
        if (alt_held_ && alt_seen_ >= 2) alt_polled_ = true;
    }

    void feed() {
        std::lock_guard<std::mutex> lock(state_mutex_);
        if (release_after_read_) {
            alt_held_ = shift_held_ = false;
            release_after_read_ = false;
            term_wake_editor();  // a loop that waits on alt or shift looks again
        }
        if (deferred_.empty()) return;
        DeferredKey k = deferred_.front();
        if (k.alt) {
            if (!alt_held_) {
                alt_held_ = true;
                alt_seen_ = patience_ = 0;
                alt_polled_ = false;
                term_wake_editor();
                return;
            }
            // Not before the editor noticed alt and opened the menu bar, or, when
            // it does not look at the keyboard state, its waits kept finding nothing.
            if (alt_seen_ >= 2 ? !alt_noticed(alt_seen_, alt_polled_) : ++patience_ < 3) return;
        }
        deferred_.pop_front();
        shift_held_ = k.shift;
        term_push_key(k.code, k.modifiers);
        release_after_read_ = true;
    }

    bool clipboard_has_text() override { return clipboard_.has_text(); }
    bool clipboard_put_text(const char* bytes, size_t length) override {
        std::string out;
        bool ok = clipboard_.put(bytes, length, out);
        std::lock_guard<std::mutex> paint(paint_mutex_);
        if (terminal_taken) write_all(tty_out, out.data(), out.size());
        return ok;
    }
    bool clipboard_get_text(std::string& text) override { return clipboard_.get(text); }

    void message_box(const char* text) override {
        if (!terminal_taken) {
            std::string s = std::string(text) + "\n";
            write_all(2, s.data(), s.size());
        } else if (screen.exists && std::this_thread::get_id() == editor_thread) {
            // Shown at once over the screen, as a window shows its box ("Exit code 2"
            // after a tool, once the terminal is back).
            grid_message_box(text);
        } else {
            std::lock_guard<std::mutex> lock(state_mutex_);
            later_messages_ += text;
            later_messages_ += "\n";
        }
    }
    std::thread::id editor_thread;

    void suspend() override {
        std::lock_guard<std::mutex> paint(paint_mutex_);
        suspended_ = true;  // the terminal's keys are the tool's now
        give_back_terminal();
    }

    void resume() override {
        std::lock_guard<std::mutex> paint(paint_mutex_);
        take_terminal();
        ask_keyboard_mode();
        suspended_ = false;
        writer_.invalidate();
        paint_locked();
    }

    // A tool runs in this terminal, with its keyboard.
    bool tools_get_terminal() const override { return true; }

    void signal_loop();
    void stop() {
        running_ = false;
        notify('q');
    }
    std::string take_later_messages() {
        std::lock_guard<std::mutex> lock(state_mutex_);
        return std::move(later_messages_);
    }
    void apply_window_size() {
        struct winsize ws;
        if (ioctl(tty_out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            set_terminal_size(ws.ws_col, ws.ws_row);
            term_request_resize(ws.ws_col, ws.ws_row);
        }
    }
    void set_terminal_size(int cols, int rows) {
        std::lock_guard<std::mutex> paint(paint_mutex_);
        terminal_cols_ = cols;
        terminal_rows_ = rows;
        if (too_small()) paint_locked();  // the notice at once; a grid waits for the editor's redraw
    }
    bool too_small() const { return terminal_cols_ < TtyWriter::MIN_GRID || terminal_rows_ < TtyWriter::MIN_GRID; }

private:
    // Asks for the keyboard mode chosen from the terminal's first answer; again
    // each time the terminal is taken back (giving it back switched the mode off,
    // and later answers to the queries are not looked at). Under paint_mutex_.
    void ask_keyboard_mode() {
        if (keyboard_mode_) write_all(tty_out, keyboard_mode_, std::strlen(keyboard_mode_));
    }

    void paint_locked() {
        if (suspended_ || !terminal_taken) return;
        std::string frame;
        if (too_small()) {
            frame = writer_.paint_too_small(terminal_cols_);
        } else {
            std::lock_guard<std::mutex> grid(screen_lock);
            if (!screen.exists) return;
            frame = writer_.paint(screen.rows, screen.width, screen.height, screen.caret_col, screen.caret_row,
                                  screen.caret);
        }
        write_all(tty_out, frame.data(), frame.size());
    }

    bool parse_pending(bool at_end);
    void handle(const TtyEvent& e);
    void key(int code, int modifiers);
    void mouse(const TtyEvent& e);
    void paste_bytes(std::string& pending);

    std::mutex paint_mutex_;   // one frame at a time
    int terminal_cols_ = 80, terminal_rows_ = 40;  // the terminal's real size (under paint_mutex_)
    std::mutex state_mutex_;   // modifier state, deferred keys, messages
    TtyWriter writer_;
    TtyClipboard clipboard_;
    std::atomic<bool> suspended_{false};
    std::atomic<bool> running_{true};
    bool kitty_ = false;
    bool kitty_answered_ = false;
    const char* keyboard_mode_ = nullptr;  // what the terminal was asked for (under paint_mutex_)
    bool focused_ = true;
    int live_mods_ = 0;
    bool alt_held_ = false;
    bool shift_held_ = false;
    int alt_seen_ = 0;  // times the editor read the keyboard state while alt was announced
    int patience_ = 0;  // waits while alt was announced
    bool alt_polled_ = false;  // the mouse was polled after the second of those reads
    bool release_after_read_ = false;
    bool pasting_ = false;
    // Terminal bytes read but not yet made into events, and when the last came
    // (an Esc alone is the Esc key once ESC_TIMEOUT has passed). Editor thread.
    std::string pending_;
    std::chrono::steady_clock::time_point bytes_at_{};
    std::chrono::steady_clock::time_point next_look_{};
    bool terminal_gone_ = false;
    std::string paste_text_;  // the paste so far
    static constexpr size_t MAX_PASTE = 64u << 20;
    struct DeferredKey {
        int code, modifiers;
        bool alt, shift;
    };
    std::deque<DeferredKey> deferred_;
    std::string later_messages_;
};

void TtyHost::key(int code, int modifiers) {
    int mods = modifiers & (MOD_CTRL | MOD_ALT);
    std::unique_lock<std::mutex> lock(state_mutex_);
    bool alt = mods & MOD_ALT, shift = modifiers & TTY_SHIFT;
    if (!kitty_ && (alt || shift || !deferred_.empty())) {
        deferred_.push_back(DeferredKey{code, mods, alt, shift});
        lock.unlock();
        term_wake_editor();
        return;
    }
    lock.unlock();
    term_push_key(code, mods);
}

void TtyHost::mouse(const TtyEvent& e) {
    int base = e.button & 3;
    bool motion = e.button & 32;
    if (e.button & 64) {  // wheel: 64 up, 65 down
        if (e.pressed && base <= 1) {
            live_mouse.wheel.fetch_add(base == 0 ? 1 : -1);
            term_wake_editor();
        }
        return;
    }
    int bit = base == 0 ? 1 : base == 2 ? 2 : 0;
    if (!motion && bit) {
        int buttons = live_mouse.buttons.load();
        live_mouse.buttons = e.pressed ? (buttons | bit) : (buttons & ~bit);
    } else if (!e.pressed && !motion) {
        live_mouse.buttons = 0;
    }
    live_mouse.x = e.column * CELL_W + CELL_W / 2;
    live_mouse.y = e.row * CELL_H + CELL_H / 2;
    term_wake_editor();
}

void TtyHost::handle(const TtyEvent& e) {
    switch (e.kind) {
        case TtyEventKind::key: key(e.code, e.modifiers); break;
        case TtyEventKind::modifier: {
            {
                std::lock_guard<std::mutex> lock(state_mutex_);
                if (e.pressed) live_mods_ |= e.code;
                else live_mods_ &= ~e.code;
            }
            term_wake_editor();  // the menu bar opens and closes on alt
            break;
        }
        case TtyEventKind::mouse: mouse(e); break;
        case TtyEventKind::paste_start:
            pasting_ = true;
            paste_text_.clear();
            break;
        case TtyEventKind::focus_in: {
            std::lock_guard<std::mutex> lock(state_mutex_);
            focused_ = true;
            break;
        }
        case TtyEventKind::focus_out: {
            std::lock_guard<std::mutex> lock(state_mutex_);
            focused_ = false;
            live_mods_ = 0;
            live_mouse.buttons = 0;
            live_mouse.x = live_mouse.y = -256;
            break;
        }
        case TtyEventKind::kitty_reply:
        case TtyEventKind::device_reply:
            if (!kitty_answered_) {
                kitty_answered_ = true;
                kitty_ = e.kind == TtyEventKind::kitty_reply;
                std::lock_guard<std::mutex> paint(paint_mutex_);
                keyboard_mode_ = kitty_ ? KITTY_KEYS : MODIFY_OTHER_KEYS;
                ask_keyboard_mode();
            }
            break;
        default: break;
    }
}

// Pasted text is gathered as it came, up to the end marker, and handed to the
// editor whole, so that it is inserted as it is instead of typed.
void TtyHost::paste_bytes(std::string& pending) {
    static const std::string end_marker = "\x1b[201~";
    size_t end = pending.find(end_marker);
    size_t usable = end == std::string::npos ? pending.size() : end;
    if (end == std::string::npos) {
        // Keep a possible partial end marker for the next read.
        for (size_t keep = end_marker.size() - 1; keep > 0; --keep)
            if (usable >= keep && pending.compare(usable - keep, keep, end_marker, 0, keep) == 0) {
                usable -= keep;
                break;
            }
    }
    // Beyond the limit the rest of a paste is dropped rather than held.
    size_t room = paste_text_.size() < MAX_PASTE ? MAX_PASTE - paste_text_.size() : 0;
    paste_text_.append(pending, 0, std::min(usable, room));
    pending.erase(0, usable);
    if (end != std::string::npos) {
        pending.erase(0, end_marker.size());
        pasting_ = false;
        term_push_pasted_text(std::move(paste_text_));
        paste_text_.clear();
    }
}

// Makes events of the bytes read, as far as the key queue has room; at_end: no
// more bytes are coming soon. True when any event came of them.
bool TtyHost::parse_pending(bool at_end) {
    bool handled = false;
    while (!pending_.empty() && term_key_room() > 0) {
        if (pasting_) {
            paste_bytes(pending_);
            if (pasting_) break;
            handled = true;
            continue;
        }
        ParseResult r =
            parse_tty_input(reinterpret_cast<const unsigned char*>(pending_.data()), pending_.size(), at_end);
        if (r.status == ParseStatus::incomplete) break;
        if (r.status == ParseStatus::not_a_sequence) {
            pending_.erase(0, 1);
            continue;
        }
        pending_.erase(0, r.length);
        handle(r.event);
        handled = true;
    }
    return handled;
}

// Reads until some event came of the bytes, a wake-up from another thread
// came, or ms ran out. While a tool runs the terminal is not read (its keys are
// the tool's), nor while the key queue is full: the bytes wait with the system
// until the editor has taken keys, so none is lost.
void TtyHost::read_input(int ms) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    auto end = ms < 0 ? Clock::time_point::max() : start + std::chrono::milliseconds(ms);
    if (ms == 0) {
        if (start < next_look_ && pending_.empty()) return;
        next_look_ = start + LOOK_GAP;
    } else {
        next_look_ = start;
    }
    for (;;) {
        auto now = Clock::now();
        bool expired = !pending_.empty() && now - bytes_at_ >= ESC_TIMEOUT;
        if (parse_pending(expired)) return;
        // What is left may be the start of a sequence: it waits for the rest up to ESC_TIMEOUT.
        bool esc_wait = !pending_.empty() && !pasting_ && !suspended_ && !expired;
        auto until = esc_wait ? std::min(end, bytes_at_ + ESC_TIMEOUT) : end;
        int timeout = until == Clock::time_point::max()
                          ? -1
                          : static_cast<int>(std::max<long>(
                                0, std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
        bool read_terminal = !suspended_ && !terminal_gone_ && term_key_room() > 0;
        struct pollfd fds[2] = {{editor_wake, POLLIN, 0}, {tty_in, POLLIN, 0}};
        int n = poll(fds, read_terminal ? 2 : 1, timeout);
        if (n < 0 && errno != EINTR) return;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            uint64_t count;
            (void)!read(editor_wake, &count, sizeof count);
            return;
        }
        if (n > 0 && read_terminal && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            // Only what is there, so that the editor never blocks here: another
            // process on the terminal (a tool left running) may have taken it.
            int available = 0;
            bool hung_up = fds[1].revents & (POLLHUP | POLLERR);
            if (!hung_up && ioctl(tty_in, FIONREAD, &available) == 0 && available <= 0) continue;
            char chunk[4096];
            size_t want = available > 0 ? std::min(sizeof chunk, static_cast<size_t>(available)) : sizeof chunk;
            ssize_t got = read(tty_in, chunk, want);
            if (got <= 0) {
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                // The terminal went away (end of file, EIO) without a hangup
                // signal: it is a hangup all the same.
                terminal_gone_ = true;
                kill(getpid(), SIGHUP);
                return;
            }
            pending_.append(chunk, static_cast<size_t>(got));
            bytes_at_ = Clock::now();
            continue;
        }
        if (n == 0 && esc_wait && Clock::now() - bytes_at_ >= ESC_TIMEOUT) continue;
        if (ms >= 0 && Clock::now() >= end) return;
    }
}

// The signals vux gets: a new window size and being continued after a stop.
void TtyHost::signal_loop() {
    while (running_) {
        struct pollfd fd = {wake_pipe[0], POLLIN, 0};
        if (poll(&fd, 1, -1) < 0 && errno != EINTR) break;
        char what[64];
        ssize_t got = read(wake_pipe[0], what, sizeof what);
        for (ssize_t i = 0; i < got; ++i) {
            if (what[i] == 'w') {
                apply_window_size();
                term_wake_editor();
            } else if (what[i] == 'c') {
                std::lock_guard<std::mutex> paint(paint_mutex_);
                if (!suspended_) {
                    take_terminal();
                    ask_keyboard_mode();
                    writer_.invalidate();
                    paint_locked();
                }
            }
        }
    }
}

TtyHost* tty_host = nullptr;

// The controlling terminal, for when standard input or output is redirected
// (text piped in as "-", output captured); -1 when there is none.
int open_controlling_terminal() {
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 && !isatty(fd)) {
        close(fd);
        fd = -1;
    }
    return fd;
}

}  // namespace

bool terminal_available() {
    if (isatty(0) && isatty(1)) return true;
    int fd = open_controlling_terminal();
    if (fd < 0) return false;
    close(fd);
    return true;
}

int run_terminal_host(int argc, char** argv) {
    if (!isatty(0) || !isatty(1)) {
        int fd = open_controlling_terminal();
        if (fd < 0) {
            std::fputs("vux: no terminal\n", stderr);
            return 1;
        }
        tty_in = tty_out = fd;
    }
    if (tcgetattr(tty_in, &saved_termios) != 0) {
        std::fputs("vux: no terminal\n", stderr);
        return 1;
    }
    if (pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    editor_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (editor_wake < 0) return 1;
    static TtyHost instance;
    tty_host = &instance;
    host = tty_host;

    struct winsize ws;
    if (ioctl(tty_out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        tty_host->set_terminal_size(ws.ws_col, ws.ws_row);
        term_set_initial_size(ws.ws_col, ws.ws_row);
    }

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = on_winch;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &sa, nullptr);
    sa.sa_handler = on_cont;
    sigaction(SIGCONT, &sa, nullptr);
    sa.sa_handler = on_stop_signal;
    sa.sa_flags = 0;
    sigaction(SIGTSTP, &sa, nullptr);
    install_ending_signal_handlers(give_back_terminal);

    take_terminal();

    tty_host->editor_thread = std::this_thread::get_id();
    // The signal thread leaves the signals sent to vux to the editor thread.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int sig : {SIGWINCH, SIGCONT, SIGTSTP}) sigaddset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::thread signals([] {
        block_ending_signals();
        tty_host->signal_loop();
    });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);

    int status = editor_main(argc, argv);

    tty_host->stop();
    signals.join();
    give_back_terminal();
    std::string messages = tty_host->take_later_messages();
    if (!messages.empty()) write_all(2, messages.data(), messages.size());
    host = nullptr;
    return status;
}
