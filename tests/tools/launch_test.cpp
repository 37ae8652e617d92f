/*
 * Starts real programs through launch_and_wait and judges them by the exit code and by the files
 * they leave in a scratch directory, which is also the working directory. The global host decides
 * whether a tool is wrapped in a terminal window; it is null except in the window test.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "term/host.h"
#include "../support/quiet_host.h"
#include "../support/scratch_directory.h"
#include "tools/launch.h"

namespace {

class Launch : public ::testing::Test {
protected:
    ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.dir;
    Host* saved_host = nullptr;
    void SetUp() override {
        // Saved before anything can fail, because TearDown runs even after a failed assertion here
        // and puts this pointer back.
        saved_host = host;
        host = nullptr;
        ASSERT_TRUE(scratch.enter("vux-launch"));
    }
    void TearDown() override {
        scratch.leave();
        host = saved_host;
    }
    // A file that cannot be opened reads as empty text.
    static std::string read(const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(Launch, EachWordReachesTheProgramAsOneArgumentUnexpanded) {
    // The script prints each argument in brackets, so a split, joined or expanded word would show.
    // The second sh only fills $0.
    const char* line = "sh -c 'for a; do printf \"[%s]\" \"$a\"; done > args.txt' sh "
                       "\"a  b\" '' '$HOME' \\* \"x'y\"";
    ASSERT_EQ(launch_and_wait(line), 0);
    EXPECT_EQ(read("args.txt"), "[a  b][][$HOME][*][x'y]");
}

TEST_F(Launch, ExitCodesOfTheProgram) {
    EXPECT_EQ(launch_and_wait("true"), 0);
    EXPECT_EQ(launch_and_wait("sh -c 'exit 7'"), 7);
    // A program killed by a signal reports 128 plus its number, as shells do: SIGTERM gives 143.
    EXPECT_EQ(launch_and_wait("sh -c 'kill -TERM $$'"), 128 + 15);
}

// A window host names a terminal emulator; tools run inside it, filters do not.
struct WindowLikeHost : QuietHost {
    std::string terminal;
    std::string tool_terminal() const override { return terminal; }
};

TEST_F(Launch, InAWindowToolsRunInATerminalWindowButFiltersDoNot) {
    std::ofstream("fake-terminal") << "#!/bin/sh\nprintf '%s|' \"$@\" > wrapped.txt\nshift\nexec \"$@\"\n";
    std::filesystem::permissions("fake-terminal", std::filesystem::perms::owner_all);
    WindowLikeHost window;
    window.terminal = (dir / "fake-terminal").string();
    host = &window;
    ASSERT_EQ(launch_and_wait("sh -c 'echo ran > ran.txt'"), 0);
    EXPECT_EQ(read("wrapped.txt"), "-e|sh|-c|echo ran > ran.txt|");
    EXPECT_EQ(read("ran.txt"), "ran\n");

    // Without this the file of the first launch would spoil the check that the filter bypasses the
    // terminal.
    std::filesystem::remove("wrapped.txt");
    std::ofstream("_in_") << "b\na\n";
    ASSERT_EQ(launch_and_wait("sort < _in_ > _out_"), 0);
    EXPECT_EQ(read("_out_"), "a\nb\n");
    EXPECT_FALSE(std::filesystem::exists("wrapped.txt"));
    // The window object ends with this body, before TearDown restores the saved host.
    host = nullptr;
}

TEST_F(Launch, WhatCannotBeStartedGives666) {
    EXPECT_EQ(launch_and_wait("vux-no-such-program-here --version"), LAUNCH_FAILED);
    EXPECT_EQ(launch_and_wait("./not-there"), LAUNCH_FAILED);
    EXPECT_EQ(launch_and_wait(""), LAUNCH_FAILED);
    EXPECT_EQ(launch_and_wait("cat < missing-input"), LAUNCH_FAILED);
    EXPECT_EQ(launch_and_wait("cat <"), LAUNCH_FAILED);
    EXPECT_EQ(launch_and_wait("'sh -c true'"), LAUNCH_FAILED) << "a quoted blank is no word break";
}

TEST_F(Launch, RedirectionsFeedAndCatchAFilter) {
    std::ofstream("_in_") << "hello\nworld\n";
    ASSERT_EQ(launch_and_wait("tr a-z A-Z < _in_ > _out_"), 0);
    EXPECT_EQ(read("_out_"), "HELLO\nWORLD\n");
}

TEST_F(Launch, WithoutATerminalTheToolReadsNothingAndSeesNoOtherDescriptor) {
    ASSERT_EQ(launch_and_wait("sh -c 'cat > got.txt'"), 0);
    EXPECT_EQ(read("got.txt"), "");

    // Such a descriptor survives exec unless the launcher closes it. In the child, test then finds
    // no entry and exits with 1.
    int fd = open(".", O_RDONLY);  // no close-on-exec
    ASSERT_GE(fd, 3);
    std::string line = "test -e /proc/self/fd/" + std::to_string(fd);
    EXPECT_EQ(launch_and_wait(line.c_str()), 1);
    close(fd);
}

}  // namespace
