// Where the menu bar, the text window, the banner and the bottom row go.
#include "../support/screen_fixture.h"
#include "config/banner.h"
#include "config/config.h"
#include "display/text_window.h"

namespace {

using Layout = ScreenTest;

std::vector<std::string> numbered(const char* prefix, int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

// The pointers borrow the strings in `lines`, which outlive the call to set_banner.
void use_banner(const std::vector<std::string>& lines) {
    std::vector<const char*> texts;
    for (const std::string& line : lines) texts.push_back(line.c_str());
    set_banner(texts.data(), static_cast<int>(texts.size()));
}

TEST_F(Layout, BannerLinesSitAboveTheBottomRow) {
    open_screen(20, 8);
    use_banner({"first banner", "second banner"});
    show(numbered("line ", 9));
    EXPECT_EQ(window_end(), 5);
    redraw_screen();
    EXPECT_EQ(screen_text(), "line 1\nline 2\nline 3\nline 4\nline 5\nfirst banner\nsecond banner\nline 6");
    EXPECT_EQ(attr_runs(5), "1Fx20");
    EXPECT_EQ(attr_runs(6), "1Fx20");
}

TEST_F(Layout, ABannerTallerThanTheScreenLeavesNoTextRows) {
    open_screen(20, 8);
    auto banner = numbered("banner ", 16);
    use_banner(banner);
    show(numbered("line ", 3));
    EXPECT_LT(window_end(), first_text_row());
    redraw_screen();
    // Only the seven banner lines that fit above the bottom row appear. With no text rows, the
    // bottom row shows the top line itself.
    EXPECT_EQ(screen_text(), "banner 1\nbanner 2\nbanner 3\nbanner 4\nbanner 5\nbanner 6\nbanner 7\nline 1");
}

TEST_F(Layout, TheMenuBarTakesTheTopRow) {
    ShowMenu = -1;
    open_screen(40, 8);
    show(numbered("line ", 9));
    redraw_screen();
    // Rows 1-6 are the window and row 7 is the bottom row.
    EXPECT_EQ(screen_text(1, 7), "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7");
    EXPECT_NE(screen_text(0, 1), "");
}

}  // namespace
