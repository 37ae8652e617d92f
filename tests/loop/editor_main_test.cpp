/*
 * Runs editor_main on made-up command lines and checks what they leave behind: buffer flags,
 * option globals, the exit status and whether the main loop ran. Ctrl+Q is queued before each run
 * so that the loop ends by itself. The recording quit handler notes names and flags before it
 * frees the buffers, since afterwards there is nothing left to inspect.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "loop_fixture.h"

namespace {

struct EditorMainTest : LoopFixture {
    std::string dir = ::testing::TempDir();
    void SetUp() override {
        LoopFixture::SetUp();
        reset_config();
    }
    void TearDown() override {
        reset_config();
        LoopFixture::TearDown();
    }
    // The program name goes in before pointers are taken, because inserting moves the strings that
    // argv points into. The closing null is not counted in argc.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "vux");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        feed({CTRL_Q});
        return editor_main(static_cast<int>(args.size()), argv.data());
    }
    std::string path(const char* name) { return dir + name; }
    std::string existing(const char* name) {
        std::string file = path(name);
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fputs("some text\n", f);
            std::fclose(f);
        }
        return file;
    }
    // Flags of the buffer of that name at the moment Quit ran; -1 when not open.
    long flags_of(const std::string& name) {
        for (auto& [buffer_name, flags] : buffers_at_quit)
            if (name == buffer_name) return flags;
        return -1;
    }
    // The queued Ctrl+Q leaves a record whenever the loop starts. Records pile up over several
    // runs, so a test that needs the answer per run must clear them.
    bool main_loop_ran() { return !ran_commands.empty(); }
};

TEST_F(EditorMainTest, OptionFlagsApplyToTheNextFileOnly) {
    EXPECT_EQ(run({"-r", "-b", existing("vux_loop_a.dat"), existing("vux_loop_b.dat")}), 0);
    long a = flags_of(path("vux_loop_a.dat")), b = flags_of(path("vux_loop_b.dat"));
    // flags_of gives -1 for a file that is not open, and -1 has all bits set, so it would pass the
    // mask check below.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(a & (BUF_READONLY | BUF_BINARY), BUF_READONLY | BUF_BINARY);
    EXPECT_EQ(b & (BUF_READONLY | BUF_BINARY), 0);
}

TEST_F(EditorMainTest, WrapColumnOption) {
    run({"-w72", path("vux_loop_x.dat")});
    EXPECT_EQ(WrapColumn, 72);
    reset_config();
    // The default is read after the reset, because the first run left 72 behind.
    int default_column = WrapColumn;
    run({"-w0", path("vux_loop_x.dat")});
    EXPECT_EQ(WrapColumn, default_column);
}

// Sizes 1 to 79 are accepted. 4294967300 is 2^32 + 4 and would turn into a valid 4 if cut to 32
// bits; -4294967295 would turn into 1.
TEST_F(EditorMainTest, TabSizeLimits) {
    const struct {
        const char* option;
        int status;
    } cases[] = {{"-t0", -1},           {"-t80", -1}, {"-t-3", -1}, {"-t4294967300", -1},
                 {"-t-4294967295", -1}, {"-t79", 0},  {"-T1", 0}};
    for (const auto& c : cases) {
        ran_commands.clear();
        // A refused option ends the run before Ctrl+Q is read, so the key must be cleared before
        // the next case.
        reset_key_reader();
        EXPECT_EQ(run({c.option}), c.status) << c.option;
        EXPECT_EQ(main_loop_ran(), c.status == 0) << c.option;
    }
    EXPECT_EQ(TabSize, 1);
}

TEST_F(EditorMainTest, PassOneValues) {
    run({"-g12", "?one", "-sPAS", "?two"});
    EXPECT_EQ(start_line, 12);
    EXPECT_STREQ(browse_text, "two");
    EXPECT_STREQ(syntax_fallback_name, "default.PAS");
}

TEST_F(EditorMainTest, LineNumbersBeyondIntStayBeyondIt) {
    run({"-g4294967297"});
    EXPECT_EQ(start_line, INT_MAX);
    run({"-g-4294967295"});
    EXPECT_LT(start_line, 0);
}

TEST_F(EditorMainTest, OverlongTextsAreCut) {
    std::string text(200, 'x');
    run({"?" + text, "-s" + text});
    EXPECT_EQ(std::strlen(browse_text), 79u);
    // The 87 characters are the 8 of "default." and 79 of the given text.
    EXPECT_EQ(std::strlen(syntax_fallback_name), 87u);
}

TEST_F(EditorMainTest, UsageEndsAtOnce) {
    EXPECT_EQ(run({"-?"}), 0);
    EXPECT_FALSE(main_loop_ran());
    EXPECT_EQ(run({"-?x", "file.dat"}), 0);
    EXPECT_FALSE(main_loop_ran());
    EXPECT_EQ(buffer_count, 0);
    // SetUp installed the default keymap, so an empty one shows that it is freed on this early way
    // out too.
    EXPECT_TRUE(keymap.empty());
}

TEST_F(EditorMainTest, NoFileGivesUntitled) {
    EXPECT_EQ(run({}), 0);
    ASSERT_TRUE(main_loop_ran());
    const std::string& name = buffers_at_quit.at(0).first;
    EXPECT_TRUE(name == "untitled" || name.ends_with("/untitled")) << name;
    EXPECT_TRUE(buffers_at_quit.at(0).second & BUF_NEW);
    EXPECT_EQ(buffers_at_quit.size(), 2u);  // and the kill buffer
}

TEST(UsageText, Layout) {
    std::string text = usage_text();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(text.rfind("\nVUX", 0), 0u);
    EXPECT_NE(text.find("2.24\n\nCommand line options:\n\n<file>  \t\tOpen <file>"), std::string::npos);
    EXPECT_NE(text.find("-<w>+<h>\tSet the window location\n-?      \t\tDisplay this message\n\n"),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("\n\nFor help on using VUX, press F1 from within the program\n\n"));
}

}  // namespace
