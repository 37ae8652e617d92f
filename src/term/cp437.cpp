/*
 * Translates between cell values, code page 437 bytes and Unicode, and writes the result as UTF-8.
 * Two tables give the glyph of a byte; the reverse search uses a sorted table built from them on
 * first use. To turn a cell into text, its value is first resolved to a code point, controls are
 * replaced on the way, and the marks of a cluster follow its base.
 */
#include "term/cp437.h"
#include "term/screen.h"
#include "util/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr uint16_t low_glyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr uint16_t high_glyphs[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// (code point, byte) for every glyph outside ASCII, sorted for lookup.
using Reverse = std::array<std::pair<uint16_t, uint8_t>, 1 + 31 + 128>;

// Entry 0 is left out because its glyph is the plain space, which is ASCII; 31 + 1 + 128 entries
// then fill the array exactly. Lookup is a binary search, so the sort must stay.
Reverse make_reverse() {
    Reverse table{};
    size_t n = 0;
    for (int b = 1; b < 32; ++b) table[n++] = {low_glyphs[b], static_cast<uint8_t>(b)};
    table[n++] = {0x2302, 127};
    for (int b = 0; b < 128; ++b) table[n++] = {high_glyphs[b], static_cast<uint8_t>(128 + b)};
    std::sort(table.begin(), table.end());
    return table;
}

}  // namespace

uint32_t cp437_to_unicode(uint8_t b) {
    if (b < 32) return low_glyphs[b];
    if (b == 127) return 0x2302;
    if (b < 128) return b;
    return high_glyphs[b - 128];
}

int unicode_to_cp437(uint32_t cp) {
    if (cp < 128) return static_cast<int>(cp);
    static const Reverse reverse = make_reverse();
    // The comparison takes cp at its full 32 bits and ignores the dummy value, so a code point
    // above U+FFFF runs to the end and gives -1 instead of matching a truncated entry.
    auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<uint16_t, uint8_t>{0, 0},
                               [cp](const auto& entry, const auto&) { return entry.first < cp; });
    if (it == reverse.end() || it->first != cp) return -1;
    return it->second;
}

void utf8_append(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2502 comes out as E2 94 82: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

uint32_t shown_code_point(uint32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return cp437_to_unicode(static_cast<uint8_t>(cp));
    if (cp < 0x7F) return cp;
    // Surrogates and values past U+10FFFF have no valid UTF-8 form, so they are swapped here,
    // ahead of utf8_append, which does not check.
    if (cp < 0xA0 || is_bidi_control(cp) || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF ||
        cp > 0x10FFFF)
        return SHOWN_FOR_CONTROL;
    return cp;
}

uint32_t cell_code_point(uint32_t ch) {
    // Values below 256 are code page bytes, not code points: 0xE9 is drawn as U+0398, not U+00E9.
    if (ch < 256) return cp437_to_unicode(static_cast<uint8_t>(ch));
    if (ch & CELL_WIDE_TAIL) return 0;
    if (ch & CELL_CLUSTER) {
        int count;
        const uint32_t* points = cell_cluster(ch, count);
        return count ? shown_code_point(points[0]) : SHOWN_FOR_CONTROL;
    }
    return shown_code_point(ch & ~CELL_CODE_POINT);
}

void append_cell_marks(std::string& out, uint32_t ch) {
    int count;
    const uint32_t* points = cell_cluster(ch, count);
    // Point 0 is the base, which cell_code_point already gave.
    for (int i = 1; i < count; ++i)
        if (is_shown_mark(points[i])) utf8_append(out, points[i]);
}

void append_cell_glyph(std::string& out, uint32_t ch) {
    // Only a wide tail gives 0; byte 0 gives a space, so blank cells keep their column.
    if (uint32_t cp = cell_code_point(ch)) utf8_append(out, cp);
    append_cell_marks(out, ch);
}
