/*
 * Checks how the banner is filled from a file and from an array, and which limits apply to both.
 * The file tests write vux.msg into the fixture's private directory, call read_banner, and compare
 * a snapshot built from banner_count and banner_line. The banner is global state, so each test
 * leaves it empty for the next one.
 */
#include "config/banner.h"

#include <cerrno>
#include <string>
#include <vector>

#include "config_fixture.h"

namespace {

class BannerTest : public ConfigTest {
protected:
    void TearDown() override {
        set_banner(nullptr, 0);
        ConfigTest::TearDown();
    }
    static std::vector<std::string> banner() {
        std::vector<std::string> lines;
        for (int i = 0; i < banner_count(); ++i) lines.push_back(banner_line(i));
        return lines;
    }
};

using Lines = std::vector<std::string>;

TEST_F(BannerTest, FileLinesBecomeBannerLines) {
    // In the last case the 85 letters split as 80 kept, one dropped at the cut, and 4 on the next
    // line.
    struct Case {
        const char* name;
        std::string bytes;
        Lines expected;
    } cases[] = {
        {"empty file", "", {""}},
        {"no final line end", "one\r\ntwo", {"one", "two"}},
        {"final line end", "one\r\n", {"one", ""}},
        {"empty line between LF ends is swallowed", "one\n\ntwo", {"one", "two"}},
        {"empty line between CR LF ends is kept", "one\r\n\r\ntwo", {"one", "", "two"}},
        {"long line is cut at 80 and goes on", std::string(85, 'a') + "\r\nb",
         {std::string(80, 'a'), "aaaa", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file("vux.msg", c.bytes);
        read_banner();
        EXPECT_EQ(banner(), c.expected);
    }
}

TEST_F(BannerTest, AtMostSixteenLinesAreKept) {
    std::string bytes;
    Lines first;
    for (int i = 1; i <= 20; ++i) {
        bytes += "line " + std::to_string(i) + "\r\n";
        if (i <= 16) first.push_back("line " + std::to_string(i));
    }
    write_file("vux.msg", bytes);
    read_banner();
    EXPECT_EQ(banner(), first);
}

TEST_F(BannerTest, MissingFileGivesNoBannerAndNoError) {
    const char* old[] = {"old"};
    set_banner(old, 1);
    // A stale error is planted so that the zero below proves the call cleared errno.
    errno = ENOENT;
    read_banner_at((dir / "missing.msg").string());
    EXPECT_EQ(banner_count(), 0);
    EXPECT_EQ(errno, 0);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(BannerTest, SetBannerLimitsCountAndLength) {
    std::string long_line(100, 'x');
    // All 20 pointers share one 100-character string, which outlives the call.
    std::vector<const char*> given(20, long_line.c_str());
    set_banner(given.data(), 20);
    EXPECT_EQ(banner_count(), MAX_BANNER_LINES);
    EXPECT_EQ(std::string(banner_line(15)), std::string(80, 'x'));
    // Index 16 is one past the last line and yields an empty string, not null.
    EXPECT_STREQ(banner_line(16), "");
}

}  // namespace
