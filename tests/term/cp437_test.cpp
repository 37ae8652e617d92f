#include "term/cp437.h"

#include <gtest/gtest.h>

TEST(Cp437Test, EveryByteButZeroMapsBackToItself) {
    for (int b = 1; b < 256; ++b) EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(b))), b) << b;
}

TEST(Cp437Test, KnownGlyphs) {
    EXPECT_EQ(cp437_to_unicode(0), 0x20u);
    EXPECT_EQ(cp437_to_unicode(1), 0x263Au);
    EXPECT_EQ(cp437_to_unicode('A'), 0x41u);
    EXPECT_EQ(cp437_to_unicode(127), 0x2302u);
    EXPECT_EQ(cp437_to_unicode(0xB3), 0x2502u);
    EXPECT_EQ(cp437_to_unicode(0xE1), 0x00DFu);
    EXPECT_EQ(cp437_to_unicode(0xFF), 0x00A0u);
    EXPECT_EQ(unicode_to_cp437(0x20AC), -1);
}

TEST(Cp437Test, CellGlyphsAreUtf8) {
    std::string out;
    append_cell_glyph(out, 'a');
    append_cell_glyph(out, 0x82);
    append_cell_glyph(out, 0x2592);
    EXPECT_EQ(out, "a\xc3\xa9\xe2\x96\x92");
}
