// vux in a pseudo-terminal: what it writes is checked byte by byte.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads what the child writes until `until` or end of output.
void drain(int fd, std::string& out, std::chrono::milliseconds for_how_long) {
    auto end = std::chrono::steady_clock::now() + for_how_long;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
        char chunk[4096];
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) return;
        out.append(chunk, static_cast<size_t>(n));
    }
}

struct PtyRun {
    std::string output;
    int status = -1;
};

PtyRun run_in_pty(const fs::path& dir, const std::string& file) {
    PtyRun run;
    struct winsize size = {24, 80, 0, 0};
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("VUX_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("COLORTERM");
        execl(VUX_BINARY, VUX_BINARY, "--term", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    drain(master, run.output, std::chrono::milliseconds(1500));
    kill(pid, SIGTERM);
    drain(master, run.output, std::chrono::milliseconds(1500));
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = status;
    close(master);
    return run;
}

// Every escape sequence vux may send, by its leading bytes and final byte.
bool known_sequence(const std::string& s, size_t at, size_t& length, std::string& why) {
    if (s.compare(at, 2, "\x1b[") == 0) {
        size_t i = at + 2;
        while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) < 0x40) ++i;
        if (i >= s.size()) return why = "unterminated CSI", false;
        std::string body = s.substr(at + 2, i - at - 2);
        char final = s[i];
        length = i + 1 - at;
        const std::string allowed_finals = "HCmqhltuc";
        if (allowed_finals.find(final) == std::string::npos && !(final == 'J' && body == "2"))
            return why = "CSI " + body + final, false;
        if (final == 't' && body != "22;0" && body != "23;0") return why = "window op CSI " + body + "t", false;
        return true;
    }
    if (s.compare(at, 4, "\x1b]2;") == 0) {
        size_t end = s.find("\x1b\\", at);
        if (end == std::string::npos) return why = "unterminated title", false;
        std::string title = s.substr(at + 4, end - at - 4);
        if (title.rfind("VUX - ", 0) != 0) return why = "title " + title, false;
        for (unsigned char c : title)
            if (c < 32 || c == 127) return why = "control byte in title", false;
        length = end + 2 - at;
        return true;
    }
    return why = "ESC followed by " + s.substr(at + 1, 3), false;
}

}  // namespace

TEST(TtyPty, HostileBytesOfAFileNeverReachTheTerminalAsControls) {
    fs::path dir = fs::temp_directory_path() / ("vux-pty-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string hostile = "a\x1b[2Jb\x1b]0;pwned\x07" "c\x1b]52;c;SGVsbG8=\x07" "d\x1bP+q544e\x1b\\e\x1b[21tf\x07g\x7fh";
    for (int c = 128; c < 160; ++c) hostile += static_cast<char>(c);
    hostile += "\n";
    std::ofstream(dir / "evil.txt", std::ios::binary) << hostile;

    PtyRun run = run_in_pty(dir, "evil.txt");
    const std::string& out = run.output;
    ASSERT_FALSE(out.empty());
    EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos) << "vux did not take the terminal";
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos) << "vux did not give the terminal back";

    for (size_t i = 0; i < out.size();) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c == 0x1b) {
            size_t length = 0;
            std::string why;
            ASSERT_TRUE(known_sequence(out, i, length, why)) << "at byte " << i << ": " << why;
            i += length;
            continue;
        }
        // Messages on stderr end lines with CR LF through the terminal; nothing else may be a control.
        ASSERT_FALSE((c < 32 && c != '\r' && c != '\n') || c == 127) << "raw control byte " << int(c) << " at " << i;
        ASSERT_FALSE(c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0)
            << "C1 control at " << i;
        ++i;
    }
    EXPECT_EQ(out.find("pwned\x07"), std::string::npos);
    EXPECT_EQ(out.find("\x1b]52"), std::string::npos);
    EXPECT_EQ(out.find("\x1bP"), std::string::npos);
    fs::remove_all(dir);
}
