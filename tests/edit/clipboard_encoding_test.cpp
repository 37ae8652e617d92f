// Clipboard texts are UTF-8: an 8-bit buffer's text leaves as its glyphs.
#include <gtest/gtest.h>

#include <string>

#include "edit/clipboard.h"

TEST(ClipboardEncoding, EightBitTextLeavesAsUtf8) {
    struct Case {
        std::string eight_bit, utf8;
    } cases[] = {
        {"plain", "plain"},
        {"caf\x82", "caf\xC3\xA9"},                            // é
        {"\xB0\xDB\xE3", "\xE2\x96\x91\xE2\x96\x88\xCF\x80"},  // ░█π
        {"tab\tand\x01", "tab\tand\x01"},                      // controls stay themselves
    };
    for (const Case& c : cases) EXPECT_EQ(cp437_text_as_utf8(c.eight_bit), c.utf8) << c.eight_bit;
}
