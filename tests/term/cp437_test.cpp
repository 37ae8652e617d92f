/*
 * Checks the mapping between code page 437 bytes and Unicode, and what a screen cell shows for the
 * kinds of value it can hold. A cell may hold a plain value, a code point flagged with
 * CELL_CODE_POINT, or a cluster of a base character with marks. The tests pin down that controls,
 * bidirectional controls and invalid code points are replaced or dropped and do not reach the
 * output as themselves.
 */
#include "term/cp437.h"

#include <gtest/gtest.h>

#include "term/screen.h"

TEST(Cp437Test, EveryByteButZeroMapsBackToItself) {
    // Zero is left out because it shows as a space, 0x20, which maps back to 32 and not to 0.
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

TEST(Cp437Test, CellsShowNoControlOfTheText) {
    // The flag decides how a small value is read: 0xE9 alone is a code page byte and shows as
    // U+0398, while CELL_CODE_POINT | 0xE9 is the code point U+00E9.
    struct Case {
        uint32_t ch, shown;
    } cases[] = {
        {CELL_CODE_POINT | 0x1B, 0x2190},             // C0 as its code page glyph
        {CELL_CODE_POINT | 0x7F, 0x2302},
        {CELL_CODE_POINT | 0, ' '},
        {CELL_CODE_POINT | 'x', 'x'},
        {CELL_CODE_POINT | 0x85, SHOWN_FOR_CONTROL},  // C1
        {CELL_CODE_POINT | 0x9F, SHOWN_FOR_CONTROL},
        {CELL_CODE_POINT | 0xA0, 0xA0},
        {CELL_CODE_POINT | 0xE9, 0xE9},               // a code point, not the byte 0xE9 of the code page
        {0xE9, 0x398},
        {CELL_CODE_POINT | 0x202E, SHOWN_FOR_CONTROL},  // bidirectional controls
        {0x202A, SHOWN_FOR_CONTROL},
        {CELL_CODE_POINT | 0x2067, SHOWN_FOR_CONTROL},
        {CELL_CODE_POINT | 0x200F, SHOWN_FOR_CONTROL},
        {CELL_CODE_POINT | 0x061C, SHOWN_FOR_CONTROL},
        {CELL_CODE_POINT | 0x2069, SHOWN_FOR_CONTROL},
        {CELL_CODE_POINT | 0x2070, 0x2070},
        {CELL_CODE_POINT | 0xD800, SHOWN_FOR_CONTROL},  // no characters
        {CELL_CODE_POINT | 0x110000, SHOWN_FOR_CONTROL},
        {CELL_CODE_POINT | 0x1F600, 0x1F600},
        {CELL_WIDE_TAIL, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cell_code_point(c.ch), c.shown) << std::hex << c.ch;
}

TEST(Cp437Test, ClusterCellsShowTheirBaseWithItsMarksOnly) {
    reset_screen();
    const uint32_t q_tilde[] = {'q', 0x303};
    // A store entry holding controls and joiners among its marks: only the marks are written.
    const uint32_t hostile[] = {0xE9, 0x1B, 0x301, 0x202E, 0x85, 0x200D, 0xFE0F, 0x20DD};
    uint32_t a = term_cluster_cell(q_tilde, 2), b = term_cluster_cell(hostile, 8);
    EXPECT_EQ(cell_code_point(a), uint32_t{'q'});
    EXPECT_EQ(cell_code_point(b), 0xE9u);
    EXPECT_EQ(cell_code_point(CELL_CLUSTER | 0x1234), SHOWN_FOR_CONTROL);  // no such entry
    std::string out;
    append_cell_glyph(out, a);
    append_cell_glyph(out, b);
    append_cell_glyph(out, CELL_CLUSTER | 0x1234);
    // The three literals match the three cells: q with its tilde, U+00E9 with only U+0301 and
    // U+20DD left of the seven values after it, and U+FFFD for the entry that does not exist.
    EXPECT_EQ(out, "q\xcc\x83" "\xc3\xa9\xcc\x81\xe2\x83\x9d" "\xef\xbf\xbd");
    out.clear();
    append_cell_marks(out, a);
    // A mark stored as a plain code point is no cluster, so it adds nothing and only the tilde of
    // the first cell remains.
    append_cell_marks(out, CELL_CODE_POINT | 0x303);
    EXPECT_EQ(out, "\xcc\x83");
    reset_screen();
}
