// vux in a real window under Xvfb: keys typed with xdotool, the window's own
// framebuffer (VUX_SCREENSHOT) read back and compared cell by cell with the
// headless host's grid for the same keys.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "term/screen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool executable(const char* path) { return access(path, X_OK) == 0; }

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* out = nullptr,
            const char* cwd = nullptr) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (cwd) posix_spawn_file_actions_addchdir_np(&actions, cwd);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The exit status, or -1 when the process has not ended within the limit.
int wait_exit(pid_t pid, std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (got < 0 || std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Generous, for sanitizer builds on a loaded machine: a wait ends as soon as
// its condition holds.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return done();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Empty when the texts are equal; else a short note (sizes and where they part),
// so a failure with megabytes of text prints a line, not the text.
std::string difference(const std::string& got, const std::string& wanted) {
    if (got == wanted) return "";
    size_t at = std::mismatch(got.begin(), got.begin() + std::min(got.size(), wanted.size()), wanted.begin()).first -
                got.begin();
    auto near = [&](const std::string& s) { return "\"" + s.substr(at, 40) + "\""; };
    return std::to_string(got.size()) + " bytes, not " + std::to_string(wanted.size()) + "; from byte " +
           std::to_string(at) + ": " + near(got) + " instead of " + near(wanted);
}

// An X server: one for the whole test program (the caller's display, or an
// Xvfb of our own), or a private Xvfb for a test that changes or ends it.
class Display {
public:
    static Display& get() {
        static Display display(false);
        return display;
    }
    explicit Display(bool own) {
        const char* given = std::getenv("DISPLAY");
        if (!own && given && *given) {
            name_ = given;
            return;
        }
        start_xvfb();
    }
    ~Display() { stop(); }
    const std::string& name() const { return name_; }
    // Ends the server as a crash or a lost connection would.
    void stop() {
        if (xvfb_ > 0) {
            kill(xvfb_, SIGKILL);
            waitpid(xvfb_, nullptr, 0);
        }
        xvfb_ = -1;
    }

private:
    void start_xvfb() {
        if (!executable("/usr/bin/Xvfb")) return;
        // Xvfb picks a free display itself and names it on a pipe, so test
        // programs running side by side never fight over one.
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) return;
        pid_t pid = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", "2800x1800x24",
                           // A layout set before vux connects must stay.
                           "-noreset", "-nolisten", "tcp"},
                          {});
        close(pipe_fds[1]);
        std::string number;
        if (pid > 0) {
            auto end = std::chrono::steady_clock::now() + 10s;
            while (std::chrono::steady_clock::now() < end) {
                struct pollfd p = {pipe_fds[0], POLLIN, 0};
                if (poll(&p, 1, 200) <= 0) continue;
                char c;
                if (read(pipe_fds[0], &c, 1) != 1 || c == '\n') break;
                number += c;
            }
        }
        close(pipe_fds[0]);
        if (pid > 0 && !number.empty() && waitpid(pid, nullptr, WNOHANG) == 0) {
            xvfb_ = pid;
            name_ = ":" + number;
        } else if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string name_;
    pid_t xvfb_ = -1;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, top row first
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

bool read_bmp(const fs::path& path, Picture& pic) {
    std::string d = read_file(path);
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return false;
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8 |
                                     static_cast<uint8_t>(d[at + 2]) << 16 | static_cast<uint8_t>(d[at + 3]) << 24);
    };
    pic.w = static_cast<int>(u32(18));
    pic.h = static_cast<int>(u32(22));
    size_t row_bytes = (static_cast<size_t>(pic.w) * 3 + 3) & ~size_t(3);
    if (d[28] != 24 || d.size() < 54 + row_bytes * pic.h) return false;
    pic.pixels.resize(static_cast<size_t>(pic.w) * pic.h);
    for (int y = 0; y < pic.h; ++y) {
        const char* row = d.data() + 54 + row_bytes * (pic.h - 1 - y);
        for (int x = 0; x < pic.w; ++x) {
            auto b = static_cast<uint8_t>(row[x * 3]), g = static_cast<uint8_t>(row[x * 3 + 1]),
                 r = static_cast<uint8_t>(row[x * 3 + 2]);
            pic.pixels[static_cast<size_t>(y) * pic.w + x] = static_cast<uint32_t>(r) << 16 | g << 8 | b;
        }
    }
    return true;
}

// The headless host's dump with attributes: code points and attributes per cell.
struct Grid {
    int w = 0, h = 0;
    std::vector<uint32_t> chars;
    std::vector<int> attrs;
};

std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<uint8_t>(s[i]);
        int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

Grid parse_dump(const std::string& text, int w, int h) {
    Grid g{w, h, {}, {}};
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    // The last dump: "--", h text lines, h attribute lines.
    size_t start = lines.size() >= static_cast<size_t>(2 * h) ? lines.size() - 2 * h : 0;
    for (int r = 0; r < h; ++r) {
        std::vector<uint32_t> cps = decode(lines[start + r]);
        cps.resize(w, ' ');
        g.chars.insert(g.chars.end(), cps.begin(), cps.end());
        const std::string& a = lines[start + h + r];
        for (int c = 0; c < w; ++c) g.attrs.push_back(std::stoi(a.substr(c * 2, 2), nullptr, 16));
    }
    return g;
}

// Empty when every cell of the picture shows what the grid holds: blank cells
// only their background, other cells something more. One cell may carry the
// caret (its bottom rows inverted); it is returned in caret_col/caret_row.
std::string compare(const Picture& pic, const Grid& grid, int& caret_col, int& caret_row, int rows_compared) {
    caret_col = caret_row = -1;
    if (pic.w % grid.w || pic.h % grid.h) return "picture size does not fit the grid";
    int cw = pic.w / grid.w, ch = pic.h / grid.h;
    std::ostringstream errors;
    int bad = 0;
    for (int r = 0; r < std::min(grid.h, rows_compared); ++r)
        for (int c = 0; c < grid.w; ++c) {
            size_t i = static_cast<size_t>(r) * grid.w + c;
            uint32_t bg = palette[grid.attrs[i] >> 4];
            int x0 = c * cw, y0 = r * ch;
            bool caret = true;
            for (int x = 0; x < cw; ++x) caret = caret && pic.at(x0 + x, y0 + ch - 1) == (bg ^ 0xFFFFFF);
            int rows = caret ? ch - 4 : ch;
            if (caret) caret_col = c, caret_row = r;
            bool only_bg = true;
            for (int y = 0; y < rows && only_bg; ++y)
                for (int x = 0; x < cw && only_bg; ++x) only_bg = pic.at(x0 + x, y0 + y) == bg;
            bool blank = grid.chars[i] == ' ' || grid.chars[i] == 0xA0;
            if (blank != only_bg && bad++ < 5)
                errors << "cell " << c << "," << r << (blank ? " should be blank" : " should show a glyph") << "\n";
        }
    return errors.str();
}

class WindowHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (display_->name().empty()) GTEST_SKIP() << "no display and no Xvfb";
        if (!executable("/usr/bin/xdotool")) GTEST_SKIP() << "no xdotool";
        dir_ = fs::temp_directory_path() / ("vux-window-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config");
        fs::create_directories(dir_ / "state");
        std::ofstream(dir_ / "a.c") << "int main() {\n    return 0;\n}\n";
    }
    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::vector<std::string> env() const {
        return {"DISPLAY=" + display_->name(), "HOME=" + dir_.string(), "VUX_HOME=" + (dir_ / "config").string(),
                "XDG_STATE_HOME=" + (dir_ / "state").string(), "VUX_SCREENSHOT=" + shot().string(),
                "PATH=/usr/bin:/bin",
                // SDL and X11 keep their allocations until exit; vux's own are checked by the headless tests.
                "ASAN_OPTIONS=detect_leaks=0"};
    }
    fs::path shot() const { return dir_ / "shot.bmp"; }

    // Starts vux in a window and waits for its first picture and its X window.
    void start(std::vector<std::string> args) {
        args.insert(args.begin(), {VUX_BINARY, "--window"});
        pid_ = spawn(args, env(), nullptr, dir_.c_str());
        ASSERT_GT(pid_, 0);
        bool shown = wait_until([&] { return fs::exists(shot()) || waitpid(pid_, &status_, WNOHANG) == pid_; });
        ASSERT_TRUE(shown) << "no picture from the window";
        if (!fs::exists(shot())) {
            pid_ = -1;
            GTEST_SKIP() << "vux opens no window here";
        }
        ASSERT_TRUE(wait_until([&] { return !(window_ = xdotool_out({"search", "--pid", std::to_string(pid_), "--name", "VUX"})).empty(); }));
        window_ = window_.substr(0, window_.find('\n'));
        xdotool({"windowfocus", "--sync", window_});
    }

    std::string xdotool_out(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"/usr/bin/xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        fs::path out = dir_ / "xdotool.out";
        pid_t pid = spawn(all, env(), out.c_str());
        if (pid < 0 || wait_exit(pid) != 0) return "";
        return read_file(out);
    }
    void xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"/usr/bin/xdotool"};
        all.insert(all.end(), args.begin(), args.end());
        pid_t pid = spawn(all, env());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(wait_exit(pid), 0) << args[0];
    }
    void type(const std::string& text) { xdotool({"type", "--delay", "30", text}); }

    // The headless grid for the same file, size and keys, in the same directory.
    Grid headless(const std::string& keys, int w, int h, const std::string& file = "a.c") {
        std::ofstream(dir_ / "keys") << keys;
        std::string size = "-" + std::to_string(w) + "x" + std::to_string(h);
        pid_t pid = spawn({VUX_BINARY, "--headless", "--keys", "keys", "--dump", "dump", "--dump-attrs", size, file},
                          env(), nullptr, dir_.c_str());
        EXPECT_EQ(wait_exit(pid), 124);
        return parse_dump(read_file(dir_ / "dump"), w, h);
    }

    // alt held as a person holds it: the editor notices alt before the key comes.
    void alt_key(const std::string& key) {
        xdotool({"keydown", "alt"});
        std::this_thread::sleep_for(300ms);
        xdotool({"key", key});
        xdotool({"keyup", "alt"});
    }

    // Waits until the window's picture shows the grid; the last difference otherwise.
    std::string settles_to(const Grid& grid, int& caret_col, int& caret_row, int rows_compared = 1000) {
        std::string diff = "no picture";
        wait_until([&] {
            Picture pic;
            if (!read_bmp(shot(), pic)) return false;
            diff = compare(pic, grid, caret_col, caret_row, rows_compared);
            return diff.empty();
        });
        return diff;
    }

    // A server of the test's own, for a test that changes or ends it.
    void use_own_display() {
        own_display_ = std::make_unique<Display>(true);
        display_ = own_display_.get();
        if (display_->name().empty()) GTEST_SKIP() << "no Xvfb";
    }
    // XTEST events in one flush (see xtest.py).
    void xtest(const std::vector<std::string>& events) {
        std::vector<std::string> args = {"/usr/bin/python3", std::string(VUX_TEST_DATA) + "/term/sdl/xtest.py"};
        args.insert(args.end(), events.begin(), events.end());
        pid_t pid = spawn(args, env());
        ASSERT_GT(pid, 0);
        ASSERT_EQ(wait_exit(pid), 0);
    }
    // The pointer's place on the screen for the centre of a cell.
    std::string cell_on_screen(int col, int row, int cols, int rows) {
        Picture pic;
        EXPECT_TRUE(read_bmp(shot(), pic));
        std::string geometry = xdotool_out({"getwindowgeometry", window_});
        int x = 0, y = 0;
        size_t at = geometry.find("Position: ");
        if (at != std::string::npos) std::sscanf(geometry.c_str() + at, "Position: %d,%d", &x, &y);
        int cw = pic.w / cols, ch = pic.h / rows;
        return "m" + std::to_string(x + col * cw + cw / 2) + "," + std::to_string(y + row * ch + ch / 2);
    }

    std::unique_ptr<Display> own_display_;
    Display* display_ = &Display::get();
    fs::path dir_;
    pid_t pid_ = -1;
    int status_ = 0;
    std::string window_;
};

TEST_F(WindowHost, TypedTextShowsAsInTheHeadlessGrid) {
    start({"-80x25", "a.c"});
    type("hello ");
    Grid grid = headless("\"hello \"", 80, 25);
    int col, row;
    EXPECT_EQ(settles_to(grid, col, row), "");
    EXPECT_EQ(col, 6);
    EXPECT_EQ(row, 0);
}

TEST_F(WindowHost, ClosingTheWindowLeavesDialogsAndQuits) {
    start({"-80x25", "a.c"});
    type("abc");
    alt_key("f");  // a menu is open when the window is closed
    pid_t closer = spawn({"/usr/bin/python3", std::string(VUX_TEST_DATA) + "/term/sdl/close_window.py", window_}, env());
    ASSERT_EQ(wait_exit(closer), 0);
    Grid grid = headless("\"abc\" alt+f Esc Esc Esc Esc Esc Esc Esc Esc ctrl+q", 80, 25);
    // The keys of a close come in one burst, the scripted ones one at a time:
    // the editor redraws the bottom line only when no key waits, so it may differ.
    int col, row;
    EXPECT_EQ(settles_to(grid, col, row, 24), "");
    // "Abandon changes?" No: the editor goes on; then Yes ends it.
    type("y");
    ASSERT_EQ(wait_exit(pid_), 1);  // the status of Quit
    pid_ = -1;
    EXPECT_EQ(read_file(dir_ / "a.c"), "int main() {\n    return 0;\n}\n");
    Picture pic;
    ASSERT_TRUE(read_bmp(shot(), pic));
    std::string placement = read_file(dir_ / "state" / "vux" / "window");
    EXPECT_NE(placement.find("w=" + std::to_string(pic.w) + "\n"), std::string::npos) << placement;
    EXPECT_NE(placement.find("h=" + std::to_string(pic.h) + "\n"), std::string::npos) << placement;
    EXPECT_NE(placement.find("maximised=0\n"), std::string::npos) << placement;
}

TEST_F(WindowHost, ResizingSnapsToWholeCells) {
    start({"-80x25", "a.c"});
    Picture pic;
    ASSERT_TRUE(read_bmp(shot(), pic));
    int cw = pic.w / 80, ch = pic.h / 25;
    ASSERT_EQ(pic.w, 80 * cw);
    ASSERT_EQ(pic.h, 25 * ch);
    // The window manager is told to resize in whole cells, down to 8 x 8.
    if (executable("/usr/bin/xprop")) {
        pid_t pid = spawn({"/bin/sh", "-c", "exec /usr/bin/xprop -id " + window_ + " WM_NORMAL_HINTS > hints"}, env(),
                          nullptr, dir_.c_str());
        ASSERT_EQ(wait_exit(pid), 0);
        std::string hints = read_file(dir_ / "hints");
        std::string cell = std::to_string(cw) + " by " + std::to_string(ch);
        EXPECT_NE(hints.find("resize increment: " + cell), std::string::npos) << hints;
        EXPECT_NE(hints.find("base size: 0 by 0"), std::string::npos) << hints;
        EXPECT_NE(hints.find("minimum size: " + std::to_string(8 * cw) + " by " + std::to_string(8 * ch)),
                  std::string::npos)
            << hints;
    }
    xdotool({"windowsize", window_, std::to_string(83 * cw + cw / 3), std::to_string(27 * ch + ch * 2 / 3)});
    Grid grid = headless("", 83, 28);
    int col, row;
    EXPECT_EQ(settles_to(grid, col, row), "");
    ASSERT_TRUE(read_bmp(shot(), pic));
    EXPECT_EQ(pic.w, 83 * cw);
    EXPECT_EQ(pic.h, 28 * ch);
}

TEST_F(WindowHost, SizeOptionIsClampedAndPlacementIsKept) {
    start({"-300x5", "-40+30", "a.c"});
    Grid grid = headless("", 256, 8);
    int col, row;
    EXPECT_EQ(settles_to(grid, col, row), "");
    std::string geometry = xdotool_out({"getwindowgeometry", window_});
    EXPECT_NE(geometry.find("Position: 40,30"), std::string::npos) << geometry;
    xdotool({"key", "ctrl+q"});
    ASSERT_EQ(wait_exit(pid_), 0);  // nothing was changed
    pid_ = -1;
    // Without options the window comes back where it was, as large as it was.
    fs::remove(shot());
    start({"a.c"});
    geometry = xdotool_out({"getwindowgeometry", window_});
    EXPECT_NE(geometry.find("Position: 40,30"), std::string::npos) << geometry;
    EXPECT_EQ(settles_to(headless("", 256, 8), col, row), "");
}

// Box-drawing lines are drawn to the cell's edges, so a frame's lines join.
TEST_F(WindowHost, MenuFrameLinesJoin) {
    start({"-80x25", "a.c"});
    alt_key("f");
    Grid grid = headless("alt+f", 80, 25);
    int col, row;
    ASSERT_EQ(settles_to(grid, col, row), "");
    Picture pic;
    ASSERT_TRUE(read_bmp(shot(), pic));
    int cw = pic.w / 80, ch = pic.h / 25, t = std::max(1, cw / 8);
    int lines = 0;
    for (int r = 0; r < 25; ++r)
        for (int c = 0; c < 80; ++c) {
            size_t i = static_cast<size_t>(r) * 80 + c;
            uint32_t fg = palette[grid.attrs[i] & 15];
            if (grid.chars[i] == BOX_H) {
                ++lines;
                int y = r * ch + ch / 2 - t / 2;
                for (int x = c * cw; x < (c + 1) * cw; ++x) ASSERT_EQ(pic.at(x, y), fg) << c << "," << r;
            } else if (grid.chars[i] == BOX_V) {
                int x = c * cw + cw / 2 - t / 2;
                for (int y = r * ch; y < (r + 1) * ch; ++y) ASSERT_EQ(pic.at(x, y), fg) << c << "," << r;
            }
        }
    EXPECT_GT(lines, 5);
}

// A display that goes away (a crash, a lost ssh -X link) is a hang-up: the
// modified buffer goes to NAME.save and vux ends with status 1, never hangs.
TEST_F(WindowHost, LosingTheDisplaySavesTheWorkAndEnds) {
    use_own_display();
    start({"-80x25", "a.c"});
    type("xyz");
    int col, row;
    ASSERT_EQ(settles_to(headless("\"xyz\"", 80, 25), col, row), "");
    own_display_->stop();
    ASSERT_EQ(wait_exit(pid_, 10s), 1);
    pid_ = -1;
    EXPECT_EQ(read_file(dir_ / "a.c.save"), "xyzint main() {\n    return 0;\n}\n");
    EXPECT_EQ(read_file(dir_ / "a.c"), "int main() {\n    return 0;\n}\n");
}

// A display that does not open never leaves vux running unseen on some other
// video driver: with no terminal either it says so and ends.
TEST_F(WindowHost, ADisplayThatDoesNotOpenIsNoDisplay) {
    for (const char* host_option : {"", "--window"}) {
        std::string command = std::string("exec ") + VUX_BINARY + " " + host_option + " a.c 2>err";
        std::vector<std::string> environment = env();
        environment[0] = "DISPLAY=:4093";  // no server there
        pid_t pid = spawn({"/bin/sh", "-c", command}, environment, nullptr, dir_.c_str());
        ASSERT_GT(pid, 0);
        EXPECT_EQ(wait_exit(pid, 10s), 1) << host_option;
        EXPECT_NE(read_file(dir_ / "err").find("vux: no display and no terminal"), std::string::npos)
            << host_option << ": " << read_file(dir_ / "err");
    }
}

// On a German layout AltGr (ISO_Level3_Shift on the right alt key, key code
// 108, which SDL reports as right alt) types @ { [ with q 7 8 and never opens
// the menu bar.
TEST_F(WindowHost, AltGrTypesOnAGermanLayout) {
    use_own_display();
    pid_t setxkbmap = spawn({"/usr/bin/setxkbmap", "de"}, env());
    ASSERT_GT(setxkbmap, 0);
    if (wait_exit(setxkbmap) != 0) GTEST_SKIP() << "setxkbmap de failed";
    start({"-80x25", "a.c"});
    for (const char* key : {"24", "16", "17"})  // q 7 8
        xtest({"k108+", std::string("k") + key + "+", std::string("k") + key + "-", "k108-"});
    int col, row;
    EXPECT_EQ(settles_to(headless("\"@{[\"", 80, 25), col, row), "");
}

// A click whose press and release arrive together still clicks, and an
// alt+letter chord typed fast still opens the menu.
TEST_F(WindowHost, FastClicksAndChordsCount) {
    start({"-80x25", "a.c"});
    xtest({cell_on_screen(7, 1, 80, 25), "b1+", "b1-"});
    int col, row;
    EXPECT_EQ(settles_to(headless("click:7,1", 80, 25), col, row), "");
    EXPECT_EQ(col, 7);
    EXPECT_EQ(row, 1);
    // Right after the click, while a second click could still come: the File
    // menu opens all the same.
    xtest({"k64+", "k41+", "k41-", "k64-"});  // alt+f
    Grid menu = headless("click:7,1 alt+f", 80, 25);
    std::string menu_rows;
    for (size_t i = 0; i < 4u * 80; ++i) menu_rows += menu.chars[i] < 128 ? static_cast<char>(menu.chars[i]) : '#';
    EXPECT_NE(menu_rows.find("Open"), std::string::npos) << menu_rows;
    EXPECT_EQ(settles_to(menu, col, row), "");
}

// A shift+arrow chord typed fast (shift up before the editor reads the arrow)
// still selects, as does ctrl+shift: the shift that went with the key counts.
TEST_F(WindowHost, FastShiftChordsSelect) {
    start({"-80x25", "a.c"});
    xtest({"k50+", "k116+", "k116-", "k50-"});               // shift+Down
    xtest({"k37+", "k50+", "k114+", "k114-", "k50-", "k37-"});  // ctrl+shift+Right
    int col, row;
    EXPECT_EQ(settles_to(headless("shift+Down ctrl+shift+Right", 80, 25), col, row), "");
    EXPECT_EQ(row, 1);
}

// Pastes of any size (a 10 MB one comes in parts, INCR), copies with LF line
// ends, and a copy that stays in the clipboard after vux has ended.
TEST_F(WindowHost, ClipboardTakesLargePastesAndKeepsCopies) {
    if (!executable("/usr/bin/xclip")) GTEST_SKIP() << "no xclip";
    use_own_display();
    std::string big;
    for (int i = 0; big.size() < 10u * 1024 * 1024; ++i) big += "line " + std::to_string(i) + " of the paste\n";
    std::ofstream(dir_ / "big.txt") << big;
    pid_t xclip = spawn({"/bin/sh", "-c", "exec /usr/bin/xclip -selection clipboard -i big.txt"}, env(), nullptr,
                        dir_.c_str());
    ASSERT_EQ(wait_exit(xclip), 0);
    start({"-80x25", "pasted.txt"});
    xdotool({"key", "ctrl+F10"});  // Clipboard Paste
    xdotool({"key", "Escape"});    // "operation is too big to be undone"
    xdotool({"key", "ctrl+z"});    // Save and quit
    ASSERT_EQ(wait_exit(pid_, 120s), 0);
    pid_ = -1;
    EXPECT_EQ(difference(read_file(dir_ / "pasted.txt"), big), "");

    fs::remove(shot());
    start({"-80x25", "a.c"});
    xdotool({"key", "shift+Down", "shift+Down", "ctrl+F9"});  // two lines, Clipboard Copy
    int col, row;
    ASSERT_EQ(settles_to(headless("shift+Down shift+Down ctrl+F9", 80, 25), col, row), "");
    xdotool({"key", "ctrl+q"});
    ASSERT_EQ(wait_exit(pid_), 0);  // nothing was changed
    pid_ = -1;
    // vux ends only once xclip serves the copy: the first read must find it.
    pid_t reader = spawn({"/bin/sh", "-c", "exec /usr/bin/xclip -selection clipboard -o > copied"}, env(), nullptr,
                         dir_.c_str());
    ASSERT_EQ(wait_exit(reader), 0);
    EXPECT_EQ(difference(read_file(dir_ / "copied"), "int main() {\n    return 0;\n"), "");
}

// Selected text is the primary selection, as UTF-8 with LF line ends, also
// after the selection ends; the middle button pastes the primary selection at
// the click as one undo step (vux's own and another program's, converted to an
// 8-bit buffer's code page), leaving the clipboard as it was.
TEST_F(WindowHost, SelectingSetsThePrimarySelectionAndTheMiddleButtonPastesIt) {
    if (!executable("/usr/bin/xclip")) GTEST_SKIP() << "no xclip";
    use_own_display();
    auto run = [&](const std::string& command) {
        pid_t pid = spawn({"/bin/sh", "-c", command}, env(), nullptr, dir_.c_str());
        EXPECT_EQ(wait_exit(pid), 0) << command;
    };
    const std::string original = "caf\x82 au lait\nsecond line\nthird\n";  // 8-bit: é is 0x82
    std::ofstream(dir_ / "t.txt") << original;
    std::ofstream(dir_ / "clip.txt") << "on the clipboard";
    run("exec /usr/bin/xclip -selection clipboard -i clip.txt");
    start({"-80x25", "t.txt"});
    int col, row;
    // The screen shows the same text as the headless host's for `file`.
    auto shows = [&](const std::string& file_text) {
        std::ofstream(dir_ / "expected.txt") << file_text;
        return settles_to(headless("", 80, 25, "expected.txt"), col, row, 24);
    };

    xdotool({"key", "shift+Down", "shift+Right", "shift+Right", "shift+Right"});
    ASSERT_EQ(settles_to(headless("shift+Down shift+Right shift+Right shift+Right", 80, 25, "t.txt"), col, row), "");
    run("exec /usr/bin/xclip -o -selection primary > primary.txt");
    EXPECT_EQ(read_file(dir_ / "primary.txt"), "caf\xC3\xA9 au lait\nsec");

    // vux's own selection, pasted at the end of the last line; it stays the
    // primary selection once the click has ended it.
    xtest({cell_on_screen(5, 2, 80, 25), "b2+", "b2-"});
    const std::string pasted = "caf\x82 au lait\nsecond line\nthirdcaf\x82 au lait\nsec\n";
    ASSERT_EQ(shows(pasted), "");
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 3);
    run("exec /usr/bin/xclip -o -selection primary > primary.txt");
    EXPECT_EQ(read_file(dir_ / "primary.txt"), "caf\xC3\xA9 au lait\nsec");
    // One undo step takes the whole paste back.
    xdotool({"key", "ctrl+BackSpace"});
    ASSERT_EQ(shows(original), "");

    // Another program's primary selection, in the code page of the buffer.
    std::ofstream(dir_ / "other.txt") << "Gr\xC3\xBC\xC3\x9F" "e ";  // Grüße
    run("exec /usr/bin/xclip -selection primary -i other.txt");
    xtest({cell_on_screen(0, 1, 80, 25), "b2+", "b2-"});
    const std::string other = "caf\x82 au lait\nGr\x81\xE1" "e second line\nthird\n";
    ASSERT_EQ(shows(other), "");
    xdotool({"key", "ctrl+z"});  // Save and quit
    ASSERT_EQ(wait_exit(pid_), 0);
    pid_ = -1;
    EXPECT_EQ(read_file(dir_ / "t.txt"), other);
    run("exec /usr/bin/xclip -o -selection clipboard > clipboard.txt");
    EXPECT_EQ(read_file(dir_ / "clipboard.txt"), "on the clipboard");
}

// A selection dragged with the mouse is the primary selection once the button is up.
TEST_F(WindowHost, ADraggedSelectionIsThePrimarySelection) {
    if (!executable("/usr/bin/xclip")) GTEST_SKIP() << "no xclip";
    use_own_display();
    start({"-80x25", "a.c"});
    xtest({cell_on_screen(4, 1, 80, 25), "b1+"});
    std::this_thread::sleep_for(100ms);  // held, as a hand drags
    xtest({cell_on_screen(10, 1, 80, 25)});
    std::this_thread::sleep_for(100ms);
    xtest({"b1-"});
    int col, row;
    ASSERT_EQ(settles_to(headless("drag:4,1-10,1", 80, 25), col, row), "");
    pid_t reader = spawn({"/bin/sh", "-c", "exec /usr/bin/xclip -o -selection primary > primary.txt"}, env(), nullptr,
                         dir_.c_str());
    ASSERT_EQ(wait_exit(reader), 0);
    EXPECT_EQ(read_file(dir_ / "primary.txt"), "return");
}

// A large selection reaches another program whole (it goes in parts, INCR).
TEST_F(WindowHost, ALargeSelectionIsThePrimarySelectionWhole) {
    if (!executable("/usr/bin/xclip")) GTEST_SKIP() << "no xclip";
    use_own_display();
    std::string big;
    for (int i = 0; big.size() < 3u * 1024 * 1024; ++i) big += "line " + std::to_string(i) + " of the selection\n";
    std::ofstream(dir_ / "big.txt") << big;
    start({"-80x25", "big.txt"});
    xdotool({"key", "ctrl+shift+End"});
    int col, row;
    ASSERT_EQ(settles_to(headless("ctrl+shift+End", 80, 25, "big.txt"), col, row), "");
    pid_t reader = spawn({"/bin/sh", "-c", "exec /usr/bin/xclip -o -selection primary > primary.txt"}, env(), nullptr,
                         dir_.c_str());
    ASSERT_EQ(wait_exit(reader), 0);
    EXPECT_EQ(difference(read_file(dir_ / "primary.txt"), big), "");
}

// With a window manager (openbox): the window opens where it was, never
// creeping by its frame; a window larger than the screen gets fewer cells; a
// position counted from the far edges puts the frame's corner on the screen's.
TEST_F(WindowHost, PlacementWithAWindowManager) {
    if (!executable("/usr/bin/openbox") || !executable("/usr/bin/xwininfo")) GTEST_SKIP() << "no openbox or xwininfo";
    use_own_display();
    pid_t wm = spawn({"/usr/bin/openbox"}, env());
    ASSERT_GT(wm, 0);
    // Ready once it has announced itself on the root window.
    ASSERT_TRUE(wait_until([&] {
        pid_t pid = spawn({"/bin/sh", "-c", "exec /usr/bin/xprop -root _NET_SUPPORTING_WM_CHECK > wm"}, env(), nullptr,
                          dir_.c_str());
        return wait_exit(pid) == 0 && read_file(dir_ / "wm").find("window id") != std::string::npos;
    }));
    struct Placed {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // The client area's place on the screen and the frame's extents (left, right, top, bottom).
    auto placed = [&](std::vector<int>* frame = nullptr) {
        Placed p;
        std::vector<std::string> args = {"/bin/sh", "-c", "exec /usr/bin/xwininfo -id " + window_ + " > wininfo"};
        pid_t pid = spawn(args, env(), nullptr, dir_.c_str());
        EXPECT_EQ(wait_exit(pid), 0);
        std::string info = read_file(dir_ / "wininfo");
        auto field = [&](const char* name) {
            size_t at = info.find(name);
            return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(name));
        };
        p.x = field("Absolute upper-left X:");
        p.y = field("Absolute upper-left Y:");
        p.w = field("Width:");
        p.h = field("Height:");
        if (frame) {
            pid = spawn({"/bin/sh", "-c", "exec /usr/bin/xprop -id " + window_ + " _NET_FRAME_EXTENTS > extents"}, env(),
                        nullptr, dir_.c_str());
            EXPECT_EQ(wait_exit(pid), 0);
            std::string e = read_file(dir_ / "extents");
            frame->assign(4, 0);
            size_t at = e.find('=');
            if (at != std::string::npos)
                std::sscanf(e.c_str() + at + 1, "%d, %d, %d, %d", &(*frame)[0], &(*frame)[1], &(*frame)[2], &(*frame)[3]);
        }
        return p;
    };
    // Once the window manager has framed and placed the window: the same
    // place, size and frame in two looks 500 ms apart (a loaded machine is slow).
    auto settled = [&](std::vector<int>* frame = nullptr) {
        Placed p = placed(frame), last;
        std::vector<int> frame_then = frame ? *frame : std::vector<int>();
        wait_until([&] {
            std::this_thread::sleep_for(500ms);
            last = p;
            frame_then = frame ? *frame : frame_then;
            p = placed(frame);
            return p.x == last.x && p.y == last.y && p.w == last.w && p.h == last.h &&
                   (!frame || *frame == frame_then);
        });
        return p;
    };
    auto quit = [&] {
        xdotool({"key", "ctrl+q"});
        ASSERT_EQ(wait_exit(pid_), 0);  // nothing was changed
        pid_ = -1;
        fs::remove(shot());
    };
    start({"a.c"});
    Placed first = settled();
    quit();
    for (int run = 0; run < 2; ++run) {
        start({"a.c"});
        Placed again = settled();
        EXPECT_EQ(again.x, first.x) << "run " << run;
        EXPECT_EQ(again.y, first.y) << "run " << run;
        EXPECT_EQ(again.w, first.w);
        EXPECT_EQ(again.h, first.h);
        quit();
    }
    // The screen is 2800 x 1800: 40 rows of a 64-pixel font do not fit.
    fs::remove(dir_ / "state" / "vux" / "window");
    std::vector<std::string> environment = env();
    environment.push_back("VUX_FONT=:64");
    pid_ = spawn({VUX_BINARY, "--window", "--1+-1", "a.c"}, environment, nullptr, dir_.c_str());
    ASSERT_TRUE(wait_until([&] { return fs::exists(shot()); }));
    ASSERT_TRUE(wait_until([&] { return !(window_ = xdotool_out({"search", "--pid", std::to_string(pid_), "--name", "VUX"})).empty(); }));
    window_ = window_.substr(0, window_.find('\n'));
    std::vector<int> frame;
    Placed big;
    wait_until([&] {
        big = placed(&frame);
        return frame.size() == 4 && big.x + big.w + frame[1] == 2800 && big.y + big.h + frame[3] == 1800;
    });
    ASSERT_EQ(frame.size(), 4u);
    EXPECT_GT(frame[2], 0) << "openbox gives the window a title bar";
    EXPECT_EQ(big.x + big.w + frame[1], 2800);
    EXPECT_EQ(big.y + big.h + frame[3], 1800);
    EXPECT_GE(big.y - frame[2], 0);
    EXPECT_LT(big.h, 1800);
    xdotool({"windowfocus", "--sync", window_});
    quit();
    kill(wm, SIGTERM);
    waitpid(wm, nullptr, 0);
}

// CJK characters and emoji come from fallback fonts and cover two cells each:
// every one shows something, and two different ones look different (a font
// that lacks them would draw the same empty box for both).
TEST_F(WindowHost, WideCharactersAreDrawnFromFallbackFonts) {
    std::ofstream(dir_ / "wide.txt") << "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80\xF0\x9F\x98\x83x\n";  // 中文😀😃x
    start({"-80x25", "wide.txt"});
    Picture pic;
    std::vector<std::vector<uint32_t>> glyphs;
    int cw = 0, ch = 0;
    // Each pair of cells as pixels, and whether it shows anything but the background.
    auto take = [&] {
        glyphs.clear();
        if (!read_bmp(shot(), pic)) return false;
        cw = pic.w / 80, ch = pic.h / 25;
        uint32_t bg = pic.at(pic.w - 1, ch / 2);
        bool all_drawn = true;
        for (int k = 0; k < 4; ++k) {
            std::vector<uint32_t> cells;
            bool drawn = false;
            for (int y = 0; y < ch - 4; ++y)  // above the caret's rows
                for (int x = 2 * k * cw; x < 2 * (k + 1) * cw; ++x) {
                    cells.push_back(pic.at(x, y));
                    drawn = drawn || pic.at(x, y) != bg;
                }
            all_drawn = all_drawn && drawn;
            glyphs.push_back(cells);
        }
        return all_drawn;
    };
    ASSERT_TRUE(wait_until(take)) << "a wide character shows nothing";
    EXPECT_NE(glyphs[0], glyphs[1]) << "the CJK characters look alike";
    EXPECT_NE(glyphs[2], glyphs[3]) << "the emoji look alike";
    // "x" follows in the ninth cell: the four characters took two cells each.
    bool x_drawn = false;
    uint32_t bg = pic.at(pic.w - 1, ch / 2);
    for (int y = 0; y < ch - 4; ++y)
        for (int x = 8 * cw; x < 9 * cw; ++x) x_drawn = x_drawn || pic.at(x, y) != bg;
    EXPECT_TRUE(x_drawn);
}

// A letter with a combining mark that has no precomposed form is drawn with
// its mark: q, q with a tilde and q with a dot below all look different.
TEST_F(WindowHost, CombiningMarksAreDrawnWithTheirLetter) {
    std::ofstream(dir_ / "marks.txt") << "xq\xCC\x83q\xCC\xA3q\n";  // x (under the caret), q̃, q̣, q
    start({"-80x25", "marks.txt"});
    Picture pic;
    std::vector<std::vector<uint32_t>> glyphs;
    auto take = [&] {
        glyphs.clear();
        if (!read_bmp(shot(), pic)) return false;
        int cw = pic.w / 80, ch = pic.h / 25;
        uint32_t bg = pic.at(pic.w - 1, ch / 2);
        bool all_drawn = true;
        for (int k = 1; k <= 3; ++k) {
            std::vector<uint32_t> cells;
            bool drawn = false;
            for (int y = 0; y < ch; ++y)
                for (int x = k * cw; x < (k + 1) * cw; ++x) {
                    cells.push_back(pic.at(x, y));
                    drawn = drawn || pic.at(x, y) != bg;
                }
            all_drawn = all_drawn && drawn;
            glyphs.push_back(cells);
        }
        return all_drawn;
    };
    ASSERT_TRUE(wait_until(take)) << "a letter with a mark shows nothing";
    EXPECT_NE(glyphs[0], glyphs[2]) << "the tilde is not drawn";
    EXPECT_NE(glyphs[1], glyphs[2]) << "the dot below is not drawn";
    EXPECT_NE(glyphs[0], glyphs[1]);
    // The letter stays in its place under its marks: the ink of the bare q is ink
    // there too (a font that spaces marks out must not push the letter aside).
    uint32_t bg = pic.at(pic.w - 1, pic.h / 50);
    int ink = 0, kept = 0;
    for (size_t i = 0; i < glyphs[2].size(); ++i) {
        if (glyphs[2][i] == bg) continue;
        ++ink;
        kept += glyphs[0][i] != bg;
    }
    EXPECT_GT(ink, 0);
    EXPECT_GE(kept * 10, ink * 9) << kept << " of " << ink << " pixels of the q";
}

// The wheel scrolls the text three lines a notch (buttons 4 and 5 on X11).
TEST_F(WindowHost, TheWheelScrollsTheText) {
    std::ofstream numbers(dir_ / "a.c");
    for (int i = 1; i <= 60; ++i) numbers << "line " << i << "\n";
    numbers.close();
    start({"-80x25", "a.c"});
    xtest({cell_on_screen(5, 4, 80, 25), "b5+", "b5-", "b5+", "b5-"});
    int col, row;
    EXPECT_EQ(settles_to(headless("wheeldown:5,4 wheeldown:5,4", 80, 25), col, row), "");
    xtest({"b4+", "b4-"});
    EXPECT_EQ(settles_to(headless("wheeldown:5,4 wheeldown:5,4 wheelup:5,4", 80, 25), col, row), "");
}

// The window shows vux's icon (48 x 48, as _NET_WM_ICON).
TEST_F(WindowHost, TheWindowHasItsIcon) {
    if (!executable("/usr/bin/xprop")) GTEST_SKIP() << "no xprop";
    start({"-80x25", "a.c"});
    pid_t pid = spawn({"/bin/sh", "-c", "exec /usr/bin/xprop -id " + window_ + " _NET_WM_ICON > icon"}, env(), nullptr,
                      dir_.c_str());
    ASSERT_EQ(wait_exit(pid), 0);
    std::string icon = read_file(dir_ / "icon");
    EXPECT_NE(icon.find("Icon (48 x 48)"), std::string::npos) << icon.substr(0, 80);
}

// A UTF-8 file name reads as itself in the window's title.
TEST_F(WindowHost, TheTitleShowsUtf8Names) {
    std::ofstream(dir_ / "caf\xC3\xA9.txt") << "x\n";
    start({"-80x25", "caf\xC3\xA9.txt"});
    std::string title;
    EXPECT_TRUE(wait_until([&] {
        title = xdotool_out({"getwindowname", window_});
        return title.find("caf\xC3\xA9.txt") != std::string::npos;
    })) << title;
}

// While a message box is up (here --help's) the window still answers: it
// follows a new size and paints it.
TEST_F(WindowHost, TheWindowPaintsWhileAMessageBoxIsUp) {
    start({"-80x25", "--help"});
    Picture pic;
    ASSERT_TRUE(read_bmp(shot(), pic));
    int cw = pic.w / 80, ch = pic.h / 25;
    std::string boxes;
    ASSERT_TRUE(wait_until([&] {
        boxes = xdotool_out({"search", "--name", "^VUX$"});
        return std::count(boxes.begin(), boxes.end(), '\n') >= 2;  // the window and the box
    }));
    xdotool({"windowsize", window_, std::to_string(60 * cw), std::to_string(20 * ch)});
    EXPECT_TRUE(wait_until([&] { return read_bmp(shot(), pic) && pic.w == 60 * cw && pic.h == 20 * ch; }, 5s))
        << pic.w << "x" << pic.h;
    // The box's button ends it, and vux with it.
    std::istringstream ids(boxes);
    for (std::string id; std::getline(ids, id);)
        if (id != window_) xdotool({"key", "--window", id, "Return"});
    EXPECT_EQ(wait_exit(pid_, 10s), 0);
    pid_ = -1;
}

// With no terminal emulator a tool that needs one says so in a box.
TEST_F(WindowHost, NoTerminalEmulatorIsSaid) {
    if (executable("/usr/bin/xterm") || executable("/usr/bin/x-terminal-emulator"))
        GTEST_SKIP() << "a terminal emulator is installed";
    start({"-60x14", "a.c"});
    alt_key("t");
    xdotool({"key", "Down", "Return"});  // Command prompt
    std::string boxes;
    EXPECT_TRUE(wait_until([&] {
        boxes = xdotool_out({"search", "--name", "^VUX$"});  // the window's title names the file
        return !boxes.empty();
    })) << "no message box";
    for (std::istringstream ids(boxes); std::getline(ids, boxes);) xdotool({"key", "--window", boxes, "Return"});
}

// With no usable font the message is shown in a box too (SDL's X11 box draws
// with the server's own fonts), not only written to stderr.
TEST_F(WindowHost, NoFontIsShownInABox) {
    std::ofstream(dir_ / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (dir_ / "nofonts").string()
                                      << "</dir><cachedir>" << (dir_ / "cache").string() << "</cachedir></fontconfig>\n";
    std::vector<std::string> environment = env();
    environment.push_back("FONTCONFIG_FILE=" + (dir_ / "fonts.conf").string());
    std::string command = std::string("exec ") + VUX_BINARY + " --window a.c 2>err";
    pid_ = spawn({"/bin/sh", "-c", command}, environment, nullptr, dir_.c_str());
    ASSERT_GT(pid_, 0);
    std::string box;
    ASSERT_TRUE(wait_until([&] { return !(box = xdotool_out({"search", "--name", "^VUX$"})).empty(); })) << "no box";
    for (std::istringstream ids(box); std::getline(ids, box);) xdotool({"key", "--window", box, "Return"});
    EXPECT_EQ(wait_exit(pid_, 10s), 1);
    pid_ = -1;
    EXPECT_NE(read_file(dir_ / "err").find("no font"), std::string::npos) << read_file(dir_ / "err");
}

}  // namespace
