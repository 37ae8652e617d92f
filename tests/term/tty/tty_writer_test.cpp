#include "term/tty/tty_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/tty/tty_clipboard.h"

namespace {

using Rows = std::vector<std::vector<Cell>>;

Rows blank_rows(int w, int h, Attr attr = 0x07) { return Rows(h, std::vector<Cell>(w, Cell{' ', attr})); }

// Strips the frame's fixed head and tail to compare what lies between.
std::string body(const std::string& frame) {
    const std::string head = "\x1b[?2026h\x1b[?25l", tail = "\x1b[?2026l";
    EXPECT_EQ(frame.compare(0, head.size(), head), 0);
    EXPECT_EQ(frame.compare(frame.size() - tail.size(), tail.size(), tail), 0);
    return frame.substr(head.size(), frame.size() - head.size() - tail.size());
}

bool has_control_bytes_outside_sequences(const std::string& s) {
    // Every ESC in the writer's output starts a sequence the writer made; any
    // other C0 byte, DEL or C1 byte would be raw text reaching the terminal.
    for (unsigned char c : s)
        if ((c < 32 && c != 0x1b) || c == 127) return true;
    return false;
}

}  // namespace

TEST(TtyWriter, PrimitivesProduceExactBytes) {
    TtyWriter w;
    w.move(0, 0);
    EXPECT_EQ(w.out, "\x1b[1;1H");
    w.out.clear();
    w.move(5, 0);  // same row, forward: cursor forward
    EXPECT_EQ(w.out, "\x1b[5C");
    w.out.clear();
    w.move(6, 0);
    EXPECT_EQ(w.out, "\x1b[C");
    w.out.clear();
    w.move(6, 0);  // already there
    EXPECT_EQ(w.out, "");
    w.move(2, 3);
    EXPECT_EQ(w.out, "\x1b[4;3H");
    w.out.clear();

    w.set_attr(0x1E);  // yellow on blue, 16 colours
    EXPECT_EQ(w.out, "\x1b[0;93;44m");
    w.out.clear();
    w.set_attr(0x1F);  // only the foreground changes
    EXPECT_EQ(w.out, "\x1b[97m");
    w.out.clear();
    w.set_attr(0x1F);
    EXPECT_EQ(w.out, "");

    TtyWriter t;
    t.truecolor = true;
    t.set_attr(0x30);  // index 3 is a medium blue, 22 55 AA
    EXPECT_EQ(t.out, "\x1b[0;38;2;0;0;0;48;2;34;85;170m");

    w.glyph('A');
    w.glyph(0x01);   // smiley, not ctrl+A
    w.glyph(0xDA);   // box corner
    w.glyph(0x2592); // shade
    w.glyph(0x1B);   // ESC byte of a file: its glyph, never the control
    EXPECT_EQ(w.out, "A\xe2\x98\xba\xe2\x94\x8c\xe2\x96\x92\xe2\x86\x90");
    w.out.clear();
    w.clear_screen();
    EXPECT_EQ(w.out, "\x1b[0m\x1b[2J");
}

TEST(TtyWriter, NearestAnsiColoursFollowThePaletteNotTheIndex) {
    EXPECT_EQ(nearest_ansi_colour(0), 0);
    EXPECT_EQ(nearest_ansi_colour(1), 4);   // blue is ANSI 4
    EXPECT_EQ(nearest_ansi_colour(4), 1);   // red is ANSI 1
    EXPECT_EQ(nearest_ansi_colour(6), 3);   // dark yellow
    EXPECT_EQ(nearest_ansi_colour(15), 15);
}

TEST(TtyWriter, PaintsOnlyWhatChanged) {
    TtyWriter w;
    Rows rows = blank_rows(4, 2);
    std::string first = w.paint(rows, 4, 2, 0, 0, CaretMode::hidden);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(body(w.paint(rows, 4, 2, 0, 0, CaretMode::hidden)), "");  // nothing changed

    rows[1][2] = Cell{'x', 0x07};
    EXPECT_EQ(body(w.paint(rows, 4, 2, 0, 0, CaretMode::hidden)), "\x1b[2;3Hx");
    rows[1][3] = Cell{'y', 0x70};
    EXPECT_EQ(body(w.paint(rows, 4, 2, 3, 1, CaretMode::small)), "\x1b[30;47my\x1b[2;4H\x1b[4 q\x1b[?25h");

    w.invalidate();  // after a resize or a tool: everything again
    std::string again = w.paint(rows, 4, 2, 0, 0, CaretMode::hidden);
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(again.find('x'), std::string::npos);
}

TEST(TtyWriter, HostileFileBytesNeverBecomeControlSequences) {
    // ESC [ 2 J, OSC 0, OSC 52, DCS, CSI 21 t, BEL, DEL and C1 bytes as cell contents.
    std::string hostile = "\x1b[2J\x1b]0;pwned\x07\x1b]52;c;QQ==\x07\x1bP+q\x1b\\\x1b[21t\x07\x7f";
    for (int c = 128; c < 160; ++c) hostile += static_cast<char>(c);
    Rows rows = blank_rows(static_cast<int>(hostile.size()), 1);
    for (size_t i = 0; i < hostile.size(); ++i) rows[0][i].ch = static_cast<unsigned char>(hostile[i]);
    TtyWriter w;
    std::string frame = w.paint(rows, static_cast<int>(hostile.size()), 1, 0, 0, CaretMode::hidden);
    EXPECT_FALSE(has_control_bytes_outside_sequences(frame));
    // Every ESC the frame holds is one of the writer's own CSI sequences.
    for (size_t i = frame.find('\x1b'); i != std::string::npos; i = frame.find('\x1b', i + 1))
        EXPECT_EQ(frame[i + 1], '[') << "at " << i;
    EXPECT_EQ(frame.find("\x1b[2J", 20), std::string::npos);
    EXPECT_EQ(frame.find("\x1b[21t"), std::string::npos);
    // No C1 control either: bytes 128-159 are drawn as their glyphs, never encoded as U+0080-U+009F.
    for (size_t i = 0; i + 1 < frame.size(); ++i)
        EXPECT_FALSE(static_cast<unsigned char>(frame[i]) == 0xC2 && static_cast<unsigned char>(frame[i + 1]) < 0xA0)
            << "at " << i;
}

TEST(TtyWriter, TitleAndClipboardSequences) {
    EXPECT_EQ(title_sequence("VUX - a\x1b]0;b\x07.c"), "\x1b]2;VUX - a]0;b.c\x1b\\");
    EXPECT_EQ(title_sequence("\x82"), "\x1b]2;\xc3\xa9\x1b\\");
    EXPECT_EQ(base64(reinterpret_cast<const unsigned char*>("abcd"), 4), "YWJjZA==");
    EXPECT_EQ(TtyClipboard::osc52("hi", 2), "\x1b]52;c;aGk=\x1b\\");
}
