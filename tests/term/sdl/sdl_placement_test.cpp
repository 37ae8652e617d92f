#include "term/sdl/sdl_placement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

WindowOptions options_of(std::vector<const char*> args) {
    args.insert(args.begin(), "vux");
    return parse_window_options(static_cast<int>(args.size()), const_cast<char**>(args.data()));
}

TEST(WindowOptions, SizeAndPosition) {
    WindowOptions size = options_of({"a.c", "-100x50"});
    EXPECT_TRUE(size.size_given);
    EXPECT_EQ(size.cols, 100);
    EXPECT_EQ(size.rows, 50);
    EXPECT_FALSE(size.position_given);

    WindowOptions clamped = options_of({"-300x5"});
    EXPECT_EQ(clamped.cols, 256);
    EXPECT_EQ(clamped.rows, 8);

    WindowOptions position = options_of({"-10+20", "-b"});
    EXPECT_TRUE(position.position_given);
    EXPECT_EQ(position.x, 10);
    EXPECT_EQ(position.y, 20);
    EXPECT_FALSE(position.size_given);

    WindowOptions negative = options_of({"--1+-1"});
    EXPECT_EQ(negative.x, -1);
    EXPECT_EQ(negative.y, -1);

    WindowOptions none = options_of({"-t4", "-w", "x+y", "-g12"});
    EXPECT_FALSE(none.size_given);
    EXPECT_FALSE(none.position_given);
}

TEST(WindowPlacementFile, ParsesWhatItWrites) {
    WindowPlacement p = parse_placement(format_placement(-5, 30, 800, 475, true));
    EXPECT_TRUE(p.has_x && p.has_y && p.has_w && p.has_h && p.has_maximised);
    EXPECT_EQ(p.x, -5);
    EXPECT_EQ(p.y, 30);
    EXPECT_EQ(p.w, 800);
    EXPECT_EQ(p.h, 475);
    EXPECT_TRUE(p.maximised);
    EXPECT_EQ(format_placement(1, 2, 3, 4, false), "x=1\ny=2\nw=3\nh=4\nmaximised=0\n");
}

TEST(WindowPlacementFile, BadLinesChangeNothing) {
    WindowPlacement p = parse_placement("x=12\r\ny=abc\nw=-4\nh=\ncolour=3\nmaximised\n");
    EXPECT_TRUE(p.has_x);
    EXPECT_EQ(p.x, 12);
    EXPECT_FALSE(p.has_y);
    EXPECT_FALSE(p.has_w);
    EXPECT_FALSE(p.has_h);
    EXPECT_FALSE(p.has_maximised);
}

TEST(WindowPlacementFile, SavedInTheStateDirectory) {
    auto dir = std::filesystem::temp_directory_path() / ("vux-placement-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const char* old = std::getenv("XDG_STATE_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
    EXPECT_FALSE(load_placement().has_x);
    ASSERT_TRUE(save_placement(7, 8, 640, 480, false));
    EXPECT_TRUE(std::filesystem::exists(dir / "vux" / "window"));
    WindowPlacement p = load_placement();
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.h, 480);
    if (old)
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
    std::filesystem::remove_all(dir);
}

}  // namespace
