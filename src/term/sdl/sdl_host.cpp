// The window thread owns the window, its events and the painting; every SDL
// call happens there. The editor thread posts requests and waits for those
// the host contract makes synchronous; repaints are only flagged.
#include "term/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/paths.h"
#include "files/emergency_save.h"
#include "files/write_all.h"
#include "loop/loop_state.h"
#include "term/host.h"
#include "term/input.h"
#include "term/keys.h"
#include "term/screen.h"
#include "term/sdl/sdl_font.h"
#include "term/sdl/sdl_keymap.h"
#include "term/sdl/sdl_keys.h"
#include "term/sdl/sdl_painter.h"
#include "term/sdl/sdl_placement.h"
#include "term/sdl/sdl_primary.h"
#include "term/sdl/sdl_x11.h"
#include "tools/launch.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// After the last size change, the window is snapped to whole cells.
constexpr auto SNAP_DELAY = std::chrono::milliseconds(150);

enum class RequestKind { title, pointer_shown, pointer_move, clip_has, clip_put, clip_get, message, shut_down };

struct Request {
    RequestKind kind;
    std::string text;
    int x = 0, y = 0;
    bool result = false;
    bool done = false;
};

bool have_display() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Without a GPU's render node (or when told so) OpenGL runs in software, which
// costs far more memory, threads and time than copying a framebuffer.
bool software_gl_only() {
    const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::strcmp(forced, "0") != 0) return true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
}

// Starts SDL's video on a real display: x11 or wayland, never SDL's offscreen
// or dummy drivers, on which vux would run where no one sees it.
bool start_video(std::string& error) {
    if (!have_display()) {
        error = "no display";
        return false;
    }
    // Signals stay vux's own (emergency save), not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the window is asked for once, by its close event; SDL would follow
    // it with a quit event, and the editor would get the close keys twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The desktop's screen blanking and lock go on while a vux window is open.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Only the display that is named; SDL_VIDEODRIVER still decides over this.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
    // An environment variable of the same name still decides over this.
    if (software_gl_only()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
        error = std::string("no display (only SDL's ") + (driver ? driver : "unknown") + " video driver)";
        SDL_Quit();
        return false;
    }
    return true;
}

// The work areas of all screens (without panels and docks).
std::vector<Rect> work_areas() {
    std::vector<Rect> areas;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) areas.push_back(Rect{r.x, r.y, r.w, r.h});
    }
    return areas;
}

// The clipboard outlives vux in a program that keeps serving it, when one is
// installed. owner is vux's own X selection owner, 0 on Wayland.
void hand_over_clipboard(const std::string& text, unsigned long owner) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::vector<std::string> command;
    bool on_x = false;
    if (wayland && *wayland && !find_program("wl-copy").empty())
        command = {"wl-copy"};
    else if (on_x = !find_program("xclip").empty(); on_x)
        command = {"xclip", "-selection", "clipboard", "-i"};
    else
        return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    // It stays behind serving the clipboard: it must not hold vux's output open.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    if (started) write_all(fds[1], text.data(), text.size());
    close(fds[1]);
    if (!started) return;
    // Its first process ends once it has read the text, and on X the copy is
    // handed over only once xclip owns the clipboard: a program started right
    // after vux must find the copy, not the text that was there before it.
    // Never wait for ever (10 s at most, for a loaded machine).
    bool ended = false;
    for (int i = 0; i < 1000; ++i) {
        ended = ended || waitpid(pid, nullptr, WNOHANG) != 0;
        if (ended && (!on_x || x11::selection_owner(false) != owner)) return;
        usleep(10000);
    }
}

void display_lost() {
    // As on a hang-up: the work goes to NAME.save, then vux ends with status 1.
    emergency_save();
}

// A 24-bit BMP of the framebuffer, written beside and renamed into place so a
// reader never sees half a picture.
void write_screenshot(SDL_Surface* frame, const std::string& path) {
    int w = frame->w, h = frame->h;
    int row_bytes = (w * 3 + 3) & ~3;
    uint32_t data_size = static_cast<uint32_t>(row_bytes) * h, file_size = 54 + data_size;
    uint8_t header[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put32(2, file_size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    header[26] = 1;
    header[28] = 24;
    put32(34, data_size);
    std::string temp = path + ".part";
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return;
    std::fwrite(header, 1, sizeof header, out);
    std::vector<uint8_t> line(static_cast<size_t>(row_bytes), 0);
    for (int y = h - 1; y >= 0; --y) {
        auto* p = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < w; ++x) {
            line[x * 3] = static_cast<uint8_t>(p[x]);
            line[x * 3 + 1] = static_cast<uint8_t>(p[x] >> 8);
            line[x * 3 + 2] = static_cast<uint8_t>(p[x] >> 16);
        }
        std::fwrite(line.data(), 1, line.size(), out);
    }
    if (std::fclose(out) == 0) std::rename(temp.c_str(), path.c_str());
}

// $TERMINAL, else x-terminal-emulator, else xterm: the first found on PATH.
std::string find_tool_terminal() {
    const char* chosen = std::getenv("TERMINAL");
    for (const char* name : {chosen && *chosen ? chosen : "", "x-terminal-emulator", "xterm"}) {
        if (!*name) continue;
        std::string path = find_program(name);
        if (!path.empty()) return path;
    }
    return std::string();
}

class SdlHost final : public Host {
public:
    explicit SdlHost(const WindowOptions& options) : options_(options), painter_(fonts_) {}

    // Editor thread.
    void repaint() override {
        repaint_wanted_ = true;
        wake();
    }
    void set_title(const char* title) override { call(RequestKind::title, title); }
    void show_pointer(bool shown) override { call(RequestKind::pointer_shown, "", shown); }
    void move_pointer(int x, int y) override { call(RequestKind::pointer_move, "", x, y); }
    int cell_width() const override { return fonts_.cell_width(); }
    int cell_height() const override { return fonts_.cell_height(); }
    int shift_state() override {
        int bits = keyboard_.shift_state();
        std::lock_guard lock(alt_mutex_);
        if (alt_latched_ && keyboard_.focused) bits |= MOD_ALT;
        if (bits & MOD_ALT) ++alt_seen_;
        return bits;
    }
    void mouse_polled() override {
        std::lock_guard lock(alt_mutex_);
        if (alt_seen_ >= 2) alt_polled_ = true;
    }
    void editor_waiting() override {
        editor_waits();
        give_primary_text();
    }
    void editor_idle() override {
        editor_waits();
        give_primary_text();
    }
    // While alt is latched a key waits for the editor's polls and waits, and the
    // latch goes at one: they are short then.
    bool feeds_on_wait() override {
        std::lock_guard lock(alt_mutex_);
        return alt_latched_;
    }
    std::string tool_terminal() const override { return find_tool_terminal(); }
    bool wants_tool_terminal() const override { return true; }
    bool visible() const override { return visible_; }
    bool clipboard_has_text() override {
        if (!own_clipboard() && x11::selection_owner(false)) return true;
        return call(RequestKind::clip_has, "");
    }
    bool clipboard_put_text(const char* bytes, size_t length) override {
        return call(RequestKind::clip_put, clipboard_out(bytes, length));
    }
    bool clipboard_get_text(std::string& text) override {
        // Read on this thread, on a connection of its own, so the window goes on
        // painting; what vux copied itself SDL gives back at once.
        if (!own_clipboard() && x11::selection_owner(false)) return x11::read_selection(false, text) && !text.empty();
        Request r{RequestKind::clip_get, ""};
        if (!send(r)) return false;
        text = r.text;
        return r.result;
    }
    void message_box(const char* text) override {
        if (std::this_thread::get_id() == window_thread_) {
            show_message(text, nullptr);
            return;
        }
        if (!call(RequestKind::message, text)) std::fprintf(stderr, "%s\n", text);
    }
    void shut_down() override {
        primary_.stop();
        call(RequestKind::shut_down, "");
    }
    void selection_made() override {
        if (on_x11_) primary_.claim();
    }
    bool primary_owned() override { return on_x11_ && primary_.owned(); }
    bool primary_get_text(std::string& text) override {
        if (!on_x11_) return false;
        unsigned long owner = x11::selection_owner(true);
        if (!owner) return false;
        // Its own, still being claimed: the editor's text, not a request to itself.
        if (owner == primary_.window()) return primary_text_source && primary_text_source(text);
        return x11::read_selection(true, text) && !text.empty();
    }

    // Main thread: starts the window thread and waits until the window exists.
    bool start(std::string& error) {
        thread_ = new std::thread([this] { window_main(); });
        std::unique_lock lock(mutex_);
        ready_cv_.wait(lock, [this] { return state_ != State::starting; });
        error = error_;
        return state_ == State::running;
    }
    void join() {
        thread_->join();
        delete thread_;
        thread_ = nullptr;
    }

private:
    enum class State { starting, running, ended };

    // A message box is shown by a thread of its own (SDL's box waits for it
    // to close), so the window goes on painting and answering meanwhile.
    struct BoxJob {
        std::string text;
        Request* request;  // the editor's, waiting for the box to close; null: nobody waits
    };

    bool own_clipboard() {
        unsigned long owner = x11::selection_owner(false);
        return owner && owner == clipboard_owner_.load();
    }

    // A program asked for the primary selection: the editor, now waiting, gives its text.
    void give_primary_text() {
        if (!on_x11_ || !primary_.text_wanted()) return;
        std::string text;
        bool has = primary_text_source && primary_text_source(text);
        primary_.give(has, std::move(text));
    }

    // The editor is about to wait for input: an alt key let through has been read.
    void editor_waits() {
        std::lock_guard lock(alt_mutex_);
        ++alt_patience_;
        if (alt_release_after_read_ && queued_keys() == 0) {
            alt_latched_ = alt_release_after_read_ = false;
            term_wake_editor();  // a loop that waits on alt looks again
        }
    }

    void wake() {
        if (!wake_posted_.exchange(true)) {
            SDL_Event e{};
            e.type = wake_event_;
            SDL_PushEvent(&e);
        }
    }

    bool call(RequestKind kind, const std::string& text, int x = 0, int y = 0) {
        Request r{kind, text, x, y};
        return send(r) && r.result;
    }

    // False when there is no window to handle the request.
    bool send(Request& r) {
        std::unique_lock lock(mutex_);
        if (state_ != State::running) return false;
        requests_.push_back(&r);
        lock.unlock();
        wake();
        lock.lock();
        done_cv_.wait(lock, [&] { return r.done; });
        return true;
    }

    // Window thread from here on.
    void window_main();
    bool create_window();
    void event(const SDL_Event& e);
    void window_event(const SDL_WindowEvent& e);
    void mouse_at(int x, int y);
    void serve_requests();
    // False when the request is answered later (a message box).
    bool serve(Request& r);
    void paint();
    void present(const std::vector<SDL_Rect>& rects);
    void push_keys(const std::vector<RawKey>& keys);
    void feed_keys();
    void close_requested();
    void dropped(const char* name);
    void snap();
    void remember_placement();
    void show_message(const char* text, Request* request);
    void start_box();
    void check_box();
    void place_on_screen();
    void end(const std::string& error);

    WindowOptions options_;
    FontSet fonts_;
    Painter painter_;
    KeyboardState keyboard_;
    std::thread* thread_ = nullptr;
    std::thread::id window_thread_;
    std::string screenshot_;
    // VUX_FRAME_LOG: for each key press, the microseconds from reading its
    // event to handing the next frame to the display (bench/window_bench.sh).
    std::FILE* frame_log_ = nullptr;
    Clock::time_point key_seen_;
    bool key_waiting_ = false;

    std::mutex mutex_;
    std::condition_variable ready_cv_, done_cv_;
    State state_ = State::starting;
    std::string error_;
    std::deque<Request*> requests_;
    std::atomic<bool> wake_posted_{false};
    std::atomic<bool> repaint_wanted_{true};
    uint32_t wake_event_ = SDL_USEREVENT;

    SDL_Window* window_ = nullptr;
    bool quit_ = false;
    int cols_ = 80, rows_ = 40;  // the grid size last asked for
    std::deque<RawKey> pending_;
    bool snap_pending_ = false;
    Clock::time_point snap_at_;
    std::vector<Clock::time_point> place_again_;
    int normal_x_ = 0, normal_y_ = 0, normal_w_ = 0, normal_h_ = 0;
    std::atomic<unsigned long> clipboard_owner_{0};
    std::atomic<bool> visible_{true};
    std::string clipboard_text_;
    std::atomic<bool> on_x11_{false};
    x11::PrimaryOwner primary_{term_wake_editor};

    std::deque<BoxJob> boxes_;
    std::thread box_thread_;
    bool box_shown_ = false;
    std::atomic<bool> box_closed_{false};

    // An alt+key whose alt went up before the editor noticed it: alt is still
    // reported held and the key waits until the editor has seen alt, as when
    // alt is held longer (the menu bar opens, then takes the key).
    std::mutex alt_mutex_;
    bool alt_latched_ = false, alt_release_after_read_ = false, alt_polled_ = false;
    int alt_seen_ = 0, alt_patience_ = 0;
};

void SdlHost::end(const std::string& error) {
    if (box_thread_.joinable()) box_thread_.detach();
    std::lock_guard lock(mutex_);
    error_ = error;
    state_ = State::ended;
    for (Request* r : requests_) r->done = true;
    requests_.clear();
    ready_cv_.notify_all();
    done_cv_.notify_all();
}

bool SdlHost::create_window() {
    int cw = fonts_.cell_width(), ch = fonts_.cell_height();
    cols_ = options_.size_given ? options_.cols : screen.width;
    rows_ = options_.size_given ? options_.rows : screen.height;
    int w = cols_ * cw, h = rows_ * ch;
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
    bool maximised = false;
    WindowPlacement saved = load_placement();
    // Positions are the frame's, as the window manager places a new window.
    if (options_.position_given) {
        // A coordinate counted from the far edge is settled once the frame is known.
        x = std::max(options_.x, 0);
        y = std::max(options_.y, 0);
    } else if (saved.has_x && saved.has_y) {
        x = saved.x;
        y = saved.y;
    }
    if (!options_.size_given) {
        maximised = saved.has_maximised && saved.maximised;
        if (saved.has_w && saved.has_h) {
            w = std::max(saved.w / cw, 8) * cw;
            h = std::max(saved.h / ch, 8) * ch;
        }
    }
    // Never larger than the work area: fewer cells instead.
    std::vector<Rect> areas = work_areas();
    if (!areas.empty()) {
        Rect fitted = fit_on_screen(Rect{areas[0].x, areas[0].y, w, h}, Frame{}, areas, cw, ch);
        w = fitted.w;
        h = fitted.h;
    }
    cols_ = w / cw;
    rows_ = h / ch;
    term_set_initial_size(cols_, rows_);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | (maximised ? SDL_WINDOW_MAXIMIZED : 0);
    window_ = SDL_CreateWindow("VUX", x, y, w, h, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 8 * cw, 8 * ch);
    std::string icon_file = data_dir() + "/vux-48.bmp";
    if (SDL_Surface* icon = SDL_LoadBMP(icon_file.c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    if (x11::attach(window_)) {
        on_x11_ = true;
        x11::on_display_lost(display_lost);
        // The window manager resizes in whole cells while the edge is dragged.
        x11::set_size_hints(cw, ch, 8, 8);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    SDL_ShowWindow(window_);
    if (!maximised) {
        place_on_screen();
        // The window manager tells the frame's size a little after the window
        // shows, on a loaded machine seconds later.
        for (int ms : {150, 600, 1500, 3000}) place_again_.push_back(Clock::now() + std::chrono::milliseconds(ms));
    }
    normal_w_ = w;
    normal_h_ = h;
    remember_placement();
    SDL_GetWindowSize(window_, &w, &h);
    if (!painter_.resize(w, h)) return false;
    SDL_StartTextInput();
    return true;
}

// Wholly on one screen, now that the frame's size is known.
void SdlHost::place_on_screen() {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    Frame frame{left, top, right, bottom};
    Rect client;
    SDL_GetWindowPosition(window_, &client.x, &client.y);
    SDL_GetWindowSize(window_, &client.w, &client.h);
    Rect wanted = client;
    SDL_Rect desktop;
    if (options_.position_given && SDL_GetDisplayBounds(0, &desktop) == 0) {
        wanted.x = from_far_edge(options_.x, desktop.w, client.w + left + right) + left;
        wanted.y = from_far_edge(options_.y, desktop.h, client.h + top + bottom) + top;
    }
    wanted = fit_on_screen(wanted, frame, work_areas(), fonts_.cell_width(), fonts_.cell_height());
    if (wanted.w != client.w || wanted.h != client.h) SDL_SetWindowSize(window_, wanted.w, wanted.h);
    if (wanted.x != client.x || wanted.y != client.y) SDL_SetWindowPosition(window_, wanted.x, wanted.y);
}

void SdlHost::window_main() {
    window_thread_ = std::this_thread::get_id();
    if (const char* path = std::getenv("VUX_SCREENSHOT"); path && *path) screenshot_ = path;
    if (const char* path = std::getenv("VUX_FRAME_LOG"); path && *path) frame_log_ = std::fopen(path, "w");
    std::string video_error;
    if (!start_video(video_error)) return end(video_error);
    if (TTF_Init() != 0) {
        end(std::string("cannot start SDL_ttf: ") + TTF_GetError());
        SDL_Quit();
        return;
    }
    wake_event_ = SDL_RegisterEvents(1);
    FontChoice font = font_choice(std::getenv("VUX_FONT"));
    std::string error;
    if (wake_event_ == static_cast<uint32_t>(-1))
        error = "no SDL user event";
    else if (!fonts_.open(font)) {
        error = "no font for \"" + font.face + "\" or \"monospace\"";
        // SDL's box on X11 draws with the server's own fonts. Without a window
        // to belong to it never shows (and never returns), so it gets a hidden one.
        std::string text = "vux: " + error;
        if (SDL_Window* owner = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN)) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "VUX", text.c_str(), owner);
            SDL_DestroyWindow(owner);
        }
    }
    else if (!create_window())
        error = std::string("cannot open a window: ") + SDL_GetError();
    if (!error.empty()) {
        end(error);
        if (window_) SDL_DestroyWindow(window_);
        painter_.release();
        fonts_.close();
        TTF_Quit();
        SDL_Quit();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        state_ = State::running;
        ready_cv_.notify_all();
    }
    paint();
    while (!quit_) {
        int timeout = !pending_.empty() ? 5 : snap_pending_ || box_shown_ || !place_again_.empty() ? 20 : 200;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout)) {
            event(e);
            while (!quit_ && SDL_PollEvent(&e)) event(e);
        }
        feed_keys();
        check_box();
        if (snap_pending_ && Clock::now() >= snap_at_) snap();
        if (!place_again_.empty() && Clock::now() >= place_again_.front()) {
            place_again_.erase(place_again_.begin());
            if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) place_on_screen();
        }
        serve_requests();
        if (!quit_ && repaint_wanted_.exchange(false)) paint();
    }
    end("");
    painter_.release();
    fonts_.close();
    TTF_Quit();
    SDL_Quit();
}

void SdlHost::event(const SDL_Event& e) {
    std::vector<RawKey> keys;
    // While a message box is up the window takes no input, as under a modal box.
    bool modal = box_shown_;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_SYSWMEVENT: {
            if (modal && e.type != SDL_SYSWMEVENT) break;
            if (e.type == SDL_KEYDOWN && !key_waiting_) {
                key_seen_ = Clock::now();
                key_waiting_ = true;
            }
            bool alt_was = keyboard_.alt_down;
            if (keyboard_event(e, keyboard_, keys)) term_wake_editor();
            if (!alt_was && keyboard_.alt_down) {
                std::lock_guard lock(alt_mutex_);
                alt_seen_ = 0;
                alt_polled_ = false;
            }
            push_keys(keys);
            break;
        }
        case SDL_MOUSEMOTION:
            mouse_at(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The middle button only clicks (it pastes the primary selection).
            if (e.button.button == SDL_BUTTON_MIDDLE) {
                if (e.type != SDL_MOUSEBUTTONDOWN || !keyboard_.focused || modal) break;
                mouse_at(e.button.x, e.button.y);
                live_mouse.middle.fetch_add(1);
                term_wake_editor();
                break;
            }
            int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (!bit || !keyboard_.focused || (modal && e.type == SDL_MOUSEBUTTONDOWN)) break;
            int buttons = live_mouse.buttons.load();
            buttons = e.type == SDL_MOUSEBUTTONDOWN ? buttons | bit : buttons & ~bit;
            if (e.type == SDL_MOUSEBUTTONDOWN) live_mouse.pressed.fetch_or(bit);
            live_mouse.buttons = buttons;
            // While a button is down the pointer is followed outside the window too.
            SDL_CaptureMouse(buttons ? SDL_TRUE : SDL_FALSE);
            mouse_at(e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (modal || !keyboard_.focused || e.wheel.y == 0) break;
            live_mouse.wheel.fetch_add(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            term_wake_editor();
            break;
        case SDL_WINDOWEVENT: window_event(e.window); break;
        case SDL_QUIT: close_requested(); break;
        case SDL_DROPFILE:
            if (e.drop.file) {
                dropped(e.drop.file);
                SDL_free(e.drop.file);
            }
            break;
        default:
            if (e.type == wake_event_) wake_posted_ = false;
            break;
    }
}

void SdlHost::mouse_at(int x, int y) {
    int cw = fonts_.cell_width(), ch = fonts_.cell_height();
    bool inside = x >= 0 && y >= 0 && x < cols_ * cw && y < rows_ * ch;
    if (!keyboard_.focused || (!live_mouse.buttons.load() && !inside)) x = y = -256;
    if (live_mouse.x.load() == x && live_mouse.y.load() == y) {
        term_wake_editor();
        return;
    }
    live_mouse.x = x;
    live_mouse.y = y;
    term_wake_editor();
}

void SdlHost::window_event(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            int cw = fonts_.cell_width(), ch = fonts_.cell_height();
            cols_ = std::max(8, e.data1 / cw);
            rows_ = std::max(8, e.data2 / ch);
            term_request_resize(cols_, rows_);
            term_wake_editor();
            painter_.resize(e.data1, e.data2);
            repaint_wanted_ = true;
            remember_placement();
            if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))) {
                snap_pending_ = true;
                snap_at_ = Clock::now() + SNAP_DELAY;
            }
            break;
        }
        case SDL_WINDOWEVENT_MOVED: remember_placement(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            visible_ = false;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            visible_ = true;
            term_wake_editor();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            visible_ = true;
            present({SDL_Rect{0, 0, painter_.framebuffer()->w, painter_.framebuffer()->h}});
            break;
        case SDL_WINDOWEVENT_CLOSE: close_requested(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            keyboard_.focused = true;
            keyboard_.mods = SDL_GetModState();
            term_wake_editor();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            keyboard_.lose_focus();
            live_mouse.buttons = 0;
            live_mouse.x = live_mouse.y = -256;
            SDL_CaptureMouse(SDL_FALSE);
            term_wake_editor();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (!live_mouse.buttons.load()) mouse_at(-256, -256);
            break;
        default: break;
    }
}

// The window's size rounded to the nearest whole cells, at least 8 x 8.
void SdlHost::snap() {
    snap_pending_ = false;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    int cw = fonts_.cell_width(), ch = fonts_.cell_height();
    int w, h;
    SDL_GetWindowSize(window_, &w, &h);
    int cols = std::max(8, (cw / 2 + w) / cw), rows = std::max(8, (ch / 2 + h) / ch);
    if (cols * cw != w || rows * ch != h) SDL_SetWindowSize(window_, cols * cw, rows * ch);
}

// The frame's position (where the window manager puts a new window) and the client size.
void SdlHost::remember_placement() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
    SDL_GetWindowPosition(window_, &normal_x_, &normal_y_);
    normal_x_ -= left;
    normal_y_ -= top;
    SDL_GetWindowSize(window_, &normal_w_, &normal_h_);
}

void SdlHost::push_keys(const std::vector<RawKey>& keys) {
    // Every key is kept: what the editor's queue cannot take yet waits here.
    pending_.insert(pending_.end(), keys.begin(), keys.end());
    feed_keys();
}

// The editor's queue holds 255 events; what does not fit waits here, so a long
// dropped name or a burst of typing is not cut off.
void SdlHost::feed_keys() {
    while (!pending_.empty() && queued_keys() < 254) {
        RawKey k = pending_.front();
        if ((k.modifiers & MOD_ALT) && !(k.modifiers & MOD_CTRL)) {
            std::lock_guard lock(alt_mutex_);
            if (!alt_latched_) {
                alt_latched_ = true;
                alt_patience_ = 0;
                if (!keyboard_.alt_down) alt_seen_ = 0, alt_polled_ = false;
                term_wake_editor();
                return;
            }
            // Not before the editor noticed alt (and opened the menu bar), or, when
            // it does not look at the keyboard state, its waits kept finding nothing.
            if (alt_seen_ >= 2 ? !alt_noticed(alt_seen_, alt_polled_) : alt_patience_ < 3) return;
            alt_release_after_read_ = true;
        }
        term_push_key(k.code, k.modifiers, k.held);
        pending_.pop_front();
    }
}

// Closing the window asks the editor to quit, out of any dialog first.
void SdlHost::close_requested() {
    std::vector<RawKey> keys(8, RawKey{27, 0});
    keys.push_back(RawKey{17, 0});
    push_keys(keys);
}

void SdlHost::dropped(const char* name) {
    if (std::strlen(name) > 255) return;
    screen.repaint_suppressed = true;
    struct stat st;
    if (stat(name, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::message_box("Set current directory to %s", name);
        if (chdir(name) != 0) {
            // The editor's next file operation reports what is wrong with the directory.
        }
        return;
    }
    std::vector<RawKey> keys(8, RawKey{27, 0});
    keys.push_back(RawKey{15, 0});
    // Typed so that the prompt holds the name's own bytes and the file system finds it again.
    map_name(name, keys);
    keys.push_back(RawKey{KEY_SPECIAL + VK_ENTER, 0});
    push_keys(keys);
}

void SdlHost::show_message(const char* text, Request* request) {
    boxes_.push_back(BoxJob{message_text(text, std::strlen(text)), request});
    start_box();
}

void SdlHost::start_box() {
    if (box_shown_ || boxes_.empty()) return;
    box_shown_ = true;
    box_closed_ = false;
    std::string text = boxes_.front().text;
    box_thread_ = std::thread([this, text] {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "VUX", text.c_str(), window_) != 0)
            std::fprintf(stderr, "%s\n", text.c_str());
        box_closed_ = true;
        wake();
    });
}

// A box that was closed: the editor waiting for it goes on, the next box shows.
void SdlHost::check_box() {
    if (!box_shown_ || !box_closed_) return;
    box_thread_.join();
    box_shown_ = false;
    Request* request = boxes_.front().request;
    boxes_.pop_front();
    if (request) {
        std::lock_guard lock(mutex_);
        request->result = true;
        request->done = true;
        done_cv_.notify_all();
    }
    start_box();
}

void SdlHost::serve_requests() {
    for (;;) {
        Request* r;
        {
            std::lock_guard lock(mutex_);
            if (requests_.empty()) return;
            r = requests_.front();
            requests_.pop_front();
        }
        if (!serve(*r)) continue;
        std::lock_guard lock(mutex_);
        r->done = true;
        done_cv_.notify_all();
    }
}

bool SdlHost::serve(Request& r) {
    switch (r.kind) {
        case RequestKind::title: {
            std::string title;
            for (unsigned char c : r.text)
                if (c >= 32) title += static_cast<char>(c);
            std::string utf8 = bytes_to_utf8(title.data(), title.size());
            SDL_SetWindowTitle(window_, utf8.c_str());
            r.result = true;
            break;
        }
        case RequestKind::pointer_shown:
            SDL_ShowCursor(r.x ? SDL_ENABLE : SDL_DISABLE);
            r.result = true;
            break;
        case RequestKind::pointer_move:
            SDL_WarpMouseInWindow(window_, r.x, r.y);
            r.result = true;
            break;
        case RequestKind::clip_has: r.result = SDL_HasClipboardText(); break;
        case RequestKind::clip_put:
            r.result = SDL_SetClipboardText(r.text.c_str()) == 0;
            if (r.result) {
                clipboard_text_ = r.text;
                clipboard_owner_ = x11::selection_owner(false);
            }
            break;
        case RequestKind::clip_get: {
            char* text = SDL_GetClipboardText();
            r.result = text && *text;
            r.text = text ? text : "";
            SDL_free(text);
            break;
        }
        case RequestKind::message: show_message(r.text.c_str(), &r); return false;
        case RequestKind::shut_down: {
            if (own_clipboard()) hand_over_clipboard(clipboard_text_, clipboard_owner_.load());
            Uint32 flags = SDL_GetWindowFlags(window_);
            save_placement(normal_x_, normal_y_, normal_w_, normal_h_, flags & SDL_WINDOW_MAXIMIZED);
            SDL_DestroyWindow(window_);
            window_ = nullptr;
            quit_ = true;
            r.result = true;
            std::lock_guard lock(mutex_);
            state_ = State::ended;
            break;
        }
    }
    return true;
}

void SdlHost::paint() {
    std::vector<SDL_Rect> rects;
    {
        std::lock_guard lock(screen_lock);
        painter_.paint(rects);
    }
    if (rects.empty()) return;
    present(rects);
    if (frame_log_ && key_waiting_) {
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - key_seen_).count();
        std::fprintf(frame_log_, "%lld\n", static_cast<long long>(us));
        std::fflush(frame_log_);
    }
    key_waiting_ = false;
    if (!screenshot_.empty()) write_screenshot(painter_.framebuffer(), screenshot_);
}

void SdlHost::present(const std::vector<SDL_Rect>& rects) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    SDL_Surface* frame = painter_.framebuffer();
    if (!target || !frame) return;
    std::vector<SDL_Rect> clipped;
    for (SDL_Rect r : rects) {
        SDL_Rect area{0, 0, std::min(frame->w, target->w), std::min(frame->h, target->h)};
        SDL_Rect out;
        if (!SDL_IntersectRect(&r, &area, &out)) continue;
        SDL_Rect to = out;
        SDL_BlitSurface(frame, &out, target, &to);
        clipped.push_back(out);
    }
    if (!clipped.empty()) SDL_UpdateWindowSurfaceRects(window_, clipped.data(), static_cast<int>(clipped.size()));
}

}  // namespace

bool window_available() {
    std::string error;
    if (!start_video(error)) return false;
    SDL_Quit();
    return true;
}

int run_window_host(int argc, char** argv) {
    static SdlHost* instance = nullptr;
    WindowOptions options = parse_window_options(argc, argv);
    instance = new SdlHost(options);
    if (options.size_given) term_set_initial_size(options.cols, options.rows);
    std::string error;
    if (!instance->start(error)) {
        instance->join();
        std::fprintf(stderr, "vux: %s\n", error.c_str());
        return 1;
    }
    host = instance;
    install_ending_signal_handlers();
    int status = editor_main(argc, argv);
    instance->shut_down();
    instance->join();
    host = nullptr;
    delete instance;
    instance = nullptr;
    return status;
}

// What vux finds when it loads this module (see src/main.cpp).
extern "C" bool vux_window_available() { return window_available(); }
extern "C" int vux_run_window_host(int argc, char** argv) { return run_window_host(argc, argv); }
