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
    // One deadline for the whole call, so a child that keeps writing cannot stretch it.
    auto end = std::chrono::steady_clock::now() + for_how_long;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        struct pollfd p = {fd, POLLIN, 0};
        // 0 means that the time ran out, a negative result an error; either way what was read so
        // far stays in `out`.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
        char chunk[4096];
        ssize_t n = read(fd, chunk, sizeof chunk);
        // On Linux, reading the master fails once the child's side is closed, so an error here is
        // an ordinary end of output.
        if (n <= 0) return;
        out.append(chunk, static_cast<size_t>(n));
    }
}

struct PtyRun {
    // What was written before and after SIGTERM, in one piece.
    std::string output;
    // The raw value from waitpid, to be taken apart with WIFEXITED and the like; -1 until then.
    int status = -1;
};

// Starts vux on a terminal of its own, lets it draw, asks it to end and collects its output
// through both phases.
PtyRun run_in_pty(const fs::path& dir, const std::string& file) {
    PtyRun run;
    struct winsize size = {24, 80, 0, 0};
    int master = -1;
    // The child gets 0 here, with its standard streams already on the new terminal of 24 rows and
    // 80 columns.
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        // `_exit` leaves without running the exit handlers and flushing the buffers copied from
        // the test process.
        if (chdir(dir.c_str()) != 0) _exit(127);
        // Settings and state go below the test's own directory, and the terminal variables are
        // fixed, so the output does not depend on who runs the test.
        setenv("VUX_HOME", (dir / "config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
        setenv("TERM", "xterm-256color", 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("COLORTERM");
        execl(VUX_BINARY, VUX_BINARY, "--term", file.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed.
        _exit(127);
    }
    drain(master, run.output, std::chrono::milliseconds(1500));
    kill(pid, SIGTERM);
    // The closing sequences, such as the one that leaves the alternate screen, arrive only now.
    // Reading on also keeps a full terminal buffer from blocking the child as it ends.
    drain(master, run.output, std::chrono::milliseconds(1500));
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = status;
    // Closed only after the child has ended, as closing the master earlier would hang up its
    // terminal.
    close(master);
    return run;
}

// Every escape sequence vux may send, by its leading bytes and final byte.
bool known_sequence(const std::string& s, size_t at, size_t& length, std::string& why) {
    // Parameter and intermediate bytes run from 0x20 to 0x3F, and the first byte outside that
    // range is the final one. For "\x1b[?1049h" the body is "?1049", the final byte h and the
    // length 8.
    if (s.compare(at, 2, "\x1b[") == 0) {
        size_t i = at + 2;
        while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) < 0x40) ++i;
        if (i >= s.size()) return why = "unterminated CSI", false;
        std::string body = s.substr(at + 2, i - at - 2);
        char final = s[i];
        length = i + 1 - at;
        const std::string allowed_finals = "HABCDGmqhltuc";
        // J and K pass in one form each: "2J" clears the screen and a bare K the rest of the row.
        if (allowed_finals.find(final) == std::string::npos && !(final == 'J' && body == "2") &&
            !(final == 'K' && body.empty()))
            return why = "CSI " + body + final, false;
        // Only saving and restoring the title is allowed, so the "21t" in the file's text, which
        // asks for the title, would be caught.
        if (final == 't' && body != "22;0" && body != "23;0") return why = "window op CSI " + body + "t", false;
        return true;
    }
    // The only OSC accepted, and only when closed by ESC \. A BEL inside counts as a control byte
    // of the title and fails.
    if (s.compare(at, 4, "\x1b]2;") == 0) {
        size_t end = s.find("\x1b\\", at);
        if (end == std::string::npos) return why = "unterminated title", false;
        std::string title = s.substr(at + 4, end - at - 4);
        if (title.rfind("VUX - ", 0) != 0) return why = "title " + title, false;
        for (unsigned char c : title)
            if (c < 32 || c == 127) return why = "control byte in title", false;
        // The two bytes of the terminator are included, so the caller does not meet its ESC as a
        // new sequence.
        length = end + 2 - at;
        return true;
    }
    // Cursor saved, restored, one row up.
    if (s.compare(at, 2, "\x1b" "7") == 0 || s.compare(at, 2, "\x1b" "8") == 0 || s.compare(at, 2, "\x1bM") == 0) {
        length = 2;
        return true;
    }
    return why = "ESC followed by " + s.substr(at + 1, 3), false;
}

}  // namespace

// Hostile file texts: bytes that are not UTF-8 (an 8-bit buffer), and valid UTF-8 that
// holds C1 controls and bidirectional overrides, isolates and marks (a UTF-8 buffer).
std::string hostile_text(bool utf8) {
    std::string text = "a\x1b[2Jb\x1b]0;pwned\x07" "c\x1b]52;c;SGVsbG8=\x07" "d\x1bP+q544e\x1b\\e\x1b[21tf\x07g\x7fh";
    if (utf8) {
        text += "\xc2\x9b" "2J\xc2\x9d" "0;x\xc2\x9c\xc2\x85";  // CSI, OSC, ST, NEL as characters
        text += "\xe6\x97\xa5\xe6\x9c\xac!";  // wide characters: the column is found again after them
        text += "\xe2\x80\xae" "RLO\xe2\x80\xab" "RLE\xe2\x81\xa7" "RLI\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c\xe2\x80\xac";
    } else {
        // Bytes 0x80 to 0x9F on their own are never valid UTF-8, which makes this the 8-bit case.
        for (int c = 128; c < 160; ++c) text += static_cast<char>(c);
    }
    return text + "\n";
}

// The parameter picks the file's text: true for UTF-8, false for 8-bit.
class TtyPty : public ::testing::TestWithParam<bool> {};

TEST_P(TtyPty, HostileBytesOfAFileNeverReachTheTerminalAsControls) {
    // The process id keeps parallel runs apart; both cases in one process share the path, hence
    // the clearing first.
    fs::path dir = fs::temp_directory_path() / ("vux-pty-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before vux
    // opens it.
    std::ofstream(dir / "evil.txt", std::ios::binary) << hostile_text(GetParam());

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
            // Has to stop the test: after an unknown sequence `length` may still be 0 and the scan
            // would not advance.
            ASSERT_TRUE(known_sequence(out, i, length, why)) << "at byte " << i << ": " << why;
            i += length;
            continue;
        }
        // The cursor moves by CR, LF and backspace (the file holds none of them); nothing
        // else may be a control.
        ASSERT_FALSE((c < 32 && c != '\r' && c != '\n' && c != '\b') || c == 127)
            << "raw control byte " << int(c) << " at " << i;
        // C2 followed by 80 to 9F encodes U+0080 to U+009F; C2 9B, for one, is the
        // single-character CSI.
        ASSERT_FALSE(c == 0xC2 && i + 1 < out.size() && static_cast<unsigned char>(out[i + 1]) < 0xA0)
            << "C1 control at " << i;
        // U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069.
        std::string next = out.substr(i, 3);
        bool bidi = next == "\xd8\x9c" || next == "\xe2\x80\x8e" || next == "\xe2\x80\x8f" ||
                    (next.size() == 3 && next.compare(0, 2, "\xe2\x80") == 0 && next[2] >= '\xaa' && next[2] <= '\xae') ||
                    (next.size() == 3 && next.compare(0, 2, "\xe2\x81") == 0 && next[2] >= '\xa6' && next[2] <= '\xa9');
        ASSERT_FALSE(bidi) << "bidirectional control at " << i;
        ++i;
    }
    // The word itself may be drawn as text; only with its BEL still behind it would it have gone
    // out raw.
    EXPECT_EQ(out.find("pwned\x07"), std::string::npos);
    EXPECT_EQ(out.find("\x1b]52"), std::string::npos);
    EXPECT_EQ(out.find("\x1bP"), std::string::npos);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, TtyPty, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Utf8" : "EightBit"; });
