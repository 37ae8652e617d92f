// What a Linux program that is started as $EDITOR is expected to do with its
// command line, standard input and terminal: the whole program, run as a child.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

class EditorConventions : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    void SetUp() override { ASSERT_TRUE(scratch.enter("vux-conventions-")); }
    void TearDown() override { scratch.leave(); }

    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string read(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs "vux ARGS" through the shell (so ARGS may redirect); its exit status, or -1.
    int run(const std::string& args) {
        std::string command = "VUX_HOME='" + (scratch.dir / "home").string() + "' XDG_STATE_HOME='" +
                              (scratch.dir / "state").string() + "' DISPLAY= WAYLAND_DISPLAY= " + VUX_BINARY " " +
                              args + " >out 2>err";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(EditorConventions, VersionAndHelpPrintAndEndWithStatus0) {
    EXPECT_EQ(run("--version"), 0);
    EXPECT_EQ(read("out"), "vux " VUX_VERSION "\n");
    EXPECT_FALSE(fs::exists("--version"));
    EXPECT_EQ(run("-?"), 0);
    std::string usage = read("out");
    EXPECT_NE(usage.find("-g"), std::string::npos) << usage;
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(read("out"), usage);
}

TEST_F(EditorConventions, PlusNumberGoesToThatLine) {
    write("f.txt", "one\ntwo\nthree\nfour\n");
    write("keys", "dump");
    EXPECT_EQ(run("--headless --keys keys --dump dump -60x6 +3 f.txt"), 124);
    std::string dump = read("dump");
    EXPECT_NE(dump.find("f.txt - line 3 "), std::string::npos) << dump;
    EXPECT_EQ(dump.find("+3"), std::string::npos) << "no file named +3: " << dump;
}

TEST_F(EditorConventions, DashReadsStandardInputIntoAnUntitledBuffer) {
    write("keys", "dump ctrl+q y");
    write("text", "piped\n\tline two\n");
    // The text is in no file, so Quit asks, and letting it go is an abandoned change.
    EXPECT_EQ(run("--headless --keys keys --dump dump -60x6 - <text"), 1);
    std::string dump = read("dump");
    EXPECT_NE(dump.find("piped"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    line two"), std::string::npos) << dump;
    EXPECT_NE(dump.find("untitled"), std::string::npos) << dump;
    // Written under a name, it is the text that came in.
    write("keys", "ctrl+w \"saved.txt\" Enter ctrl+q");
    EXPECT_EQ(run("--headless --keys keys - <text"), 0);
    EXPECT_EQ(read("saved.txt"), "piped\n\tline two\n");
}

TEST_F(EditorConventions, TheTerminalHostWithoutAnyTerminalSaysSo) {
    write("f.txt", "x\n");
    // setsid: a new session has no controlling terminal, so /dev/tty cannot open.
    std::string command = std::string("setsid -w ") + VUX_BINARY + " --term f.txt </dev/null >out 2>err";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read("err"), "vux: no terminal\n");
    EXPECT_EQ(read("f.txt"), "x\n");
}

}  // namespace
