// The window thread owns the window, its events and the painting; every SDL
// call happens there. The editor thread posts requests and waits for those
// the host contract makes synchronous; repaints are only flagged.
#include "term/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "files/emergency_save.h"
#include "loop/loop_state.h"
#include "term/host.h"
#include "term/input.h"
#include "term/keys.h"
#include "term/screen.h"
#include "term/sdl/sdl_font.h"
#include "term/sdl/sdl_keymap.h"
#include "term/sdl/sdl_keys.h"
#include "tools/launch.h"
#include "term/sdl/sdl_painter.h"
#include "term/sdl/sdl_placement.h"

namespace {

using Clock = std::chrono::steady_clock;

// After the last size change, the window is snapped to whole cells.
constexpr auto SNAP_DELAY = std::chrono::milliseconds(150);
// Keys the host keeps back while the editor's queue is full.
constexpr size_t MAX_PENDING_KEYS = 4096;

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
    int shift_state() override { return keyboard_.shift_state(); }
    std::string tool_terminal() const override { return find_tool_terminal(); }
    bool clipboard_has_text() override { return call(RequestKind::clip_has, ""); }
    bool clipboard_put_text(const char* bytes, size_t length) override {
        return call(RequestKind::clip_put, bytes_to_utf8(bytes, length));
    }
    bool clipboard_get_text(std::string& text) override {
        Request r{RequestKind::clip_get, ""};
        if (!send(r)) return false;
        text = utf8_to_bytes(r.text.c_str());
        return r.result;
    }
    void message_box(const char* text) override {
        if (std::this_thread::get_id() == window_thread_) {
            show_message(text);
            return;
        }
        if (!call(RequestKind::message, text)) std::fprintf(stderr, "%s\n", text);
    }
    void shut_down() override { call(RequestKind::shut_down, ""); }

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
    void serve(Request& r);
    void paint();
    void present(const std::vector<SDL_Rect>& rects);
    void push_keys(const std::vector<RawKey>& keys);
    void feed_keys();
    void close_requested();
    void dropped(const char* name);
    void snap();
    void remember_placement();
    void show_message(const char* text);
    void end(const std::string& error);

    WindowOptions options_;
    FontSet fonts_;
    Painter painter_;
    KeyboardState keyboard_;
    std::thread* thread_ = nullptr;
    std::thread::id window_thread_;
    std::string screenshot_;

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
    int normal_x_ = 0, normal_y_ = 0, normal_w_ = 0, normal_h_ = 0;
};

void SdlHost::end(const std::string& error) {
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
    if (options_.position_given) {
        x = options_.x;
        y = options_.y;
        SDL_Rect desktop;
        if ((x < 0 || y < 0) && SDL_GetDisplayBounds(0, &desktop) == 0) {
            if (x < 0) x += desktop.w - w + 1;
            if (y < 0) y += desktop.h - h + 1;
        }
    } else if (saved.has_x && saved.has_y) {
        x = saved.x;
        y = saved.y;
    }
    if (!options_.size_given) {
        maximised = saved.has_maximised && saved.maximised;
        if (saved.has_w && saved.has_h) {
            w = std::max(saved.w, 8 * cw);
            h = std::max(saved.h, 8 * ch);
            cols_ = w / cw;
            rows_ = h / ch;
        }
    }
    term_set_initial_size(cols_, rows_);
    Uint32 flags = SDL_WINDOW_RESIZABLE | (maximised ? SDL_WINDOW_MAXIMIZED : 0);
    window_ = SDL_CreateWindow("VUX", x, y, w, h, flags);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 8 * cw, 8 * ch);
    normal_w_ = w;
    normal_h_ = h;
    SDL_GetWindowPosition(window_, &normal_x_, &normal_y_);
    SDL_GetWindowSize(window_, &w, &h);
    if (!painter_.resize(w, h)) return false;
    SDL_StartTextInput();
    return true;
}

void SdlHost::window_main() {
    window_thread_ = std::this_thread::get_id();
    if (const char* path = std::getenv("VUX_SCREENSHOT"); path && *path) screenshot_ = path;
    // Signals stay vux's own (emergency save), not SDL's quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the window is asked for once, by its close event; SDL would follow
    // it with a quit event, and the editor would get the close keys twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return end(std::string("cannot open a window: ") + SDL_GetError());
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
    else if (!fonts_.open(font))
        error = "no font for \"" + font.face + "\" or \"monospace\"";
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
        int timeout = !pending_.empty() ? 5 : snap_pending_ ? 20 : 200;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, timeout)) {
            event(e);
            while (!quit_ && SDL_PollEvent(&e)) event(e);
        }
        feed_keys();
        if (snap_pending_ && Clock::now() >= snap_at_) snap();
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
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            if (keyboard_event(e, keyboard_, keys)) term_wake_editor();
            push_keys(keys);
            break;
        case SDL_MOUSEMOTION:
            mouse_at(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
            if (!bit || !keyboard_.focused) break;
            int buttons = live_mouse.buttons.load();
            buttons = e.type == SDL_MOUSEBUTTONDOWN ? buttons | bit : buttons & ~bit;
            live_mouse.buttons = buttons;
            // While a button is down the pointer is followed outside the window too.
            SDL_CaptureMouse(buttons ? SDL_TRUE : SDL_FALSE);
            mouse_at(e.button.x, e.button.y);
            break;
        }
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
        case SDL_WINDOWEVENT_EXPOSED: present({SDL_Rect{0, 0, painter_.framebuffer()->w, painter_.framebuffer()->h}}); break;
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

void SdlHost::remember_placement() {
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) return;
    SDL_GetWindowPosition(window_, &normal_x_, &normal_y_);
    SDL_GetWindowSize(window_, &normal_w_, &normal_h_);
}

void SdlHost::push_keys(const std::vector<RawKey>& keys) {
    for (const RawKey& k : keys)
        if (pending_.size() < MAX_PENDING_KEYS) pending_.push_back(k);
    feed_keys();
}

// The editor's queue holds 255 events; what does not fit waits here, so a long
// dropped name or a burst of typing is not cut off.
void SdlHost::feed_keys() {
    while (!pending_.empty() && queued_keys() < 254) {
        term_push_key(pending_.front().code, pending_.front().modifiers);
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
        std::string bytes = utf8_to_bytes(name);
        ::message_box("Set current directory to %s", bytes.c_str());
        if (chdir(name) != 0) {
            // The editor's next file operation reports what is wrong with the directory.
        }
        return;
    }
    std::vector<RawKey> keys(8, RawKey{27, 0});
    keys.push_back(RawKey{15, 0});
    // The name's own bytes, so that the file system finds it again.
    for (const char* p = name; *p; ++p) keys.push_back(RawKey{static_cast<unsigned char>(*p), 0});
    keys.push_back(RawKey{KEY_SPECIAL + VK_ENTER, 0});
    push_keys(keys);
}

void SdlHost::show_message(const char* text) {
    std::string utf8 = bytes_to_utf8(text, std::strlen(text));
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "VUX", utf8.c_str(), window_) != 0)
        std::fprintf(stderr, "%s\n", text);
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
        serve(*r);
        std::lock_guard lock(mutex_);
        r->done = true;
        done_cv_.notify_all();
    }
}

void SdlHost::serve(Request& r) {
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
        case RequestKind::clip_put: r.result = SDL_SetClipboardText(r.text.c_str()) == 0; break;
        case RequestKind::clip_get: {
            char* text = SDL_GetClipboardText();
            r.result = text && *text;
            r.text = text ? text : "";
            SDL_free(text);
            break;
        }
        case RequestKind::message:
            show_message(r.text.c_str());
            r.result = true;
            break;
        case RequestKind::shut_down: {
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
}

void SdlHost::paint() {
    std::vector<SDL_Rect> rects;
    {
        std::lock_guard lock(screen_lock);
        painter_.paint(rects);
    }
    if (rects.empty()) return;
    present(rects);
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
    if (!have_display()) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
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
