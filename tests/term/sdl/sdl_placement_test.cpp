/*
 * Checks how the window's size and place are read from options, kept as text in a state file, and
 * adjusted to fit a screen. Each stage is tested alone: options from made-up arguments, the text
 * by writing and parsing it back, the file in a temporary state directory, and the fitting on
 * plain rectangles instead of a real display.
 */
#include "term/sdl/sdl_placement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

// Puts a program name in front, as in main's argv. No null closes the list, so the parser must go
// by the count.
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

    // The first dash marks the option and the second is the sign, whereas -10+20 above means x =
    // 10.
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
    // Fixed text, because a change made alike in writer and parser would pass the round trip above
    // yet misread files already saved.
    EXPECT_EQ(format_placement(1, 2, 3, 4, false), "x=1\ny=2\nw=3\nh=4\nmaximised=0\n");
}

TEST(WindowPlacementFile, BadLinesChangeNothing) {
    // x counts despite its CR. A negative width is refused, though a negative x is valid.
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
    // A leftover from an earlier process with the same id could make the first load find a file.
    std::filesystem::remove_all(dir);
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied, because setenv may invalidate the string getenv returned; after that, old only tells
    // whether the variable was set.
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

namespace {

struct FitCase {
    const char* name;
    Rect client;
    Rect expected;
};

// One 1600 x 1000 screen with a 30-px panel at its top, cells of 10 x 20, and
// a frame of 1 px at the sides, 20 on top and 5 below.
TEST(FitOnScreen, TheWindowLiesWhollyInAWorkArea) {
    const std::vector<Rect> areas = {{0, 30, 1600, 970}};
    const Frame frame{1, 20, 1, 5};
    // Panel and frame leave the client x from 1 to 1599 and y from 50 to 995. A width of 800 thus
    // ends up at x = 1599 - 800 = 799. Of a height of 1520, 945 px fit, which is 47 whole rows or
    // 940 px, and y becomes 995 - 940 = 55.
    const FitCase cases[] = {
        {"already inside", {101, 150, 800, 400}, {101, 150, 800, 400}},
        {"off the right and bottom", {1500, 900, 800, 400}, {799, 595, 800, 400}},
        {"above and left of the screen", {-300, -200, 800, 400}, {1, 50, 800, 400}},
        {"far off every screen", {5000, -3000, 800, 400}, {799, 50, 800, 400}},
        {"taller than the work area: fewer rows", {41, 60, 1520, 1520}, {41, 55, 1520, 940}},
        {"wider than the screen: fewer columns", {0, 50, 2000, 400}, {1, 50, 1590, 400}},
        {"never below 8 x 8 cells", {0, 0, 80, 160}, {1, 50, 80, 160}},
    };
    for (const FitCase& c : cases) {
        Rect got = fit_on_screen(c.client, frame, areas, 10, 20);
        EXPECT_EQ(got, c.expected) << c.name << ": " << got.x << "," << got.y << " " << got.w << "x" << got.h;
    }
}

TEST(FitOnScreen, TheScreenItOverlapsMostIsKept) {
    const std::vector<Rect> areas = {{0, 0, 1000, 800}, {1000, 0, 1920, 1080}};
    // Mostly on the second screen and too tall for the first: it stays on the second.
    Rect got = fit_on_screen({900, 100, 800, 900}, Frame{}, areas, 10, 20);
    // 100 px of the width lie on the first screen and 700 on the second, so x moves to 1000.
    EXPECT_EQ(got, (Rect{1000, 100, 800, 900}));
    EXPECT_EQ(fit_on_screen({100, 100, 800, 900}, Frame{}, areas, 10, 20), (Rect{100, 0, 800, 800}));
}

TEST(FitOnScreen, FarEdgeCoordinates) {
    // A negative coordinate counts back from the far edge, with -1 flush against it: 1600 - 1002 +
    // (-1 + 1) = 598.
    EXPECT_EQ(from_far_edge(-1, 1600, 1002), 598);  // the frame's right edge on the desktop's
    EXPECT_EQ(from_far_edge(-11, 1600, 1002), 588);
    EXPECT_EQ(from_far_edge(40, 1600, 1002), 40);
}

}  // namespace
