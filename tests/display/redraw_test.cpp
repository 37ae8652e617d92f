// The text window: what a redraw puts on the grid.
#include "../support/buffer_fixture.h"
#include "../support/screen_fixture.h"
#include "config/config.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "loop/key_reader.h"
#include "term/cp437.h"

namespace {

using Redraw = ScreenTest;

TEST_F(Redraw, WindowRowsThenTheNextLineOnTheBottomRow) {
    open_screen(20, 8);
    show({"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"});
    redraw_screen();
    EXPECT_EQ(screen_text(), "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
    EXPECT_EQ(attr_runs(0), "07x20");
}

TEST_F(Redraw, PastTheEndOfTheBufferRowsAreEmpty) {
    open_screen(20, 8);
    show({"only"});
    redraw_screen();
    EXPECT_EQ(screen_text(), "only\n\n\n\n\n\n\n");
}

TEST_F(Redraw, TabsShowAsBlanksToTheNextStop) {
    struct Case {
        const char* line;
        int tab;
        const char* shown;
    } cases[] = {
        {"a\tb", 4, "a   b"},
        {"\tx", 4, "    x"},
        {"abcd\te", 4, "abcd    e"},
        {"a\tb\tc", 8, "a       b       c"},
    };
    open_screen(20, 8);
    for (const Case& c : cases) {
        free_all_buffers();
        TabSize = c.tab;
        show({c.line});
        reset_all_rows();
        redraw_screen();
        EXPECT_EQ(screen_text(0, 1), c.shown) << c.line;
    }
}

TEST_F(Redraw, BinaryBuffersShowTabsAsTheRawCharacter) {
    open_screen(20, 8);
    show({"a\tb"}, BUF_BINARY);
    redraw_screen();
    EXPECT_EQ(char_at(1, 0), '\t');
    EXPECT_EQ(char_at(2, 0), 'b');
}

TEST_F(Redraw, TheLastTextColumnShowsAnEdgeMark) {
    struct Case {
        const char* line;
        bool bar;
        const char* shown;
    } cases[] = {
        {"0123456789", false, "012345678>"},    // exactly the text width
        {"0123456789abc", false, "012345678>"}, // longer
        {"012345678", false, "012345678"},      // one short of the edge
        {"abcdefgh\tX", false, "abcdefgh >"},   // a tab across the edge
        {"012345678", true, "01234567>"},       // the scroll bar takes the last column
    };
    open_screen(10, 8);
    for (const Case& c : cases) {
        free_all_buffers();
        ShowBar = c.bar ? -1 : 0;
        show({c.line});
        reset_all_rows();
        redraw_screen();
        std::string row = row_text(0).substr(0, c.bar ? 9 : 10);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, c.shown) << c.line;
        int edge = c.bar ? 8 : 9;
        if (char_at(edge, 0) == '>') {
            EXPECT_EQ(attr_at(edge, 0), SEL) << c.line;
            EXPECT_EQ(attr_at(edge - 1, 0), NORM) << c.line;
        }
    }
}

// Cells of a row as the grid holds them: "日" then its tail, "·" for the tail.
std::string cells_of(int r, int from, int count) {
    std::string text;
    for (int c = from; c < from + count; ++c) {
        uint32_t ch = screen.rows[r][c].ch;
        if (ch & CELL_WIDE_TAIL) text += "\xC2\xB7";
        else append_cell_glyph(text, ch);
    }
    return text;
}

TEST_F(Redraw, Utf8CharactersTakeTheirCells) {
    struct Case {
        const char* line;
        int scroll;
        const char* cells;  // the 10 text cells of the row
    } cases[] = {
        {"caf\xC3\xA9 na\xC3\xAFve", 0, "café naïv>"},
        {"\xE6\x97\xA5\xE6\x9C\xAC ok", 0, "日·本· ok   "},
        {"e\xCC\x81t\xC3\xA9", 0, "été       "},                  // a combining mark joins its letter
        {"q\xCC\x83x\xE0\xA4\x95\xE0\xA5\x8D", 0, "q\xCC\x83x\xE0\xA4\x95\xE0\xA5\x8D       "},  // ... with no precomposed form
        {"\xE6\x97\xA5\tx", 0, "日·  x     "},                     // a tab after a wide character
        {"12345678\xE6\x97\xA5", 0, "12345678 >"},                 // cut by the right edge
        {"1234567\xE6\x97\xA5", 0, "1234567日· "},                  // fits before the mark's column
        {"1234567\xE6\x97\xA5x", 0, "1234567日·>"},                 // the next character takes the mark
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 3, " 語·       "},  // cut by the left edge
        {"0123456789\xE6\x97\xA5x", 11, " x        "},             // the same after a run of ASCII
        {"0123456789\txy", 11, " xy       "},                      // a tab reaching into the window
        {"abcdefgh\xCC\x81xyz0", 8, "xyz0      "},                  // a mark joins the last of eight letters
        {"a\xC2\x85\xE2\x80\xAEz", 0, "a��z      "},               // C1 control and a direction override
        {"\x01\x7F", 0, "☺⌂        "},                               // C0 and DEL keep their glyphs
        {"caf\x82", 0, "caf\xC3\xA9      "},                            // 8-bit buffer: code page 437
    };
    open_screen(10, 8);
    ShowBar = 0;
    for (const Case& c : cases) {
        free_all_buffers();
        bool eight_bit = std::string(c.line).find('\x82') != std::string::npos;
        Buffer* buffer = show({c.line}, eight_bit ? 0u : uint32_t{BUF_UTF8});
        buffer->scroll_column = c.scroll;
        reset_all_rows();
        redraw_screen();
        EXPECT_EQ(cells_of(0, 0, 10), c.cells) << c.line;
    }
}

TEST_F(Redraw, Utf8CellsCarryTheirSelectionColour) {
    open_screen(20, 8);
    ShowBar = 0;
    Buffer* buffer = show({"a\xE6\x97\xA5" "b\xC3\xA9" "c"}, BUF_UTF8);
    buffer->anchor_line = buffer->cursor_line;
    buffer->anchor_index = 1;
    buffer->cursor_index = 5;  // 日 and b selected: three cells
    redraw_screen();
    EXPECT_EQ(attr_runs(0), "07x1 71x3 07x16");
}

TEST_F(Redraw, HorizontalScrollShiftsEveryRow) {
    open_screen(10, 8);
    Buffer* buffer = show({"0123456789abcdef", "short", "\tindented"});
    buffer->scroll_column = 5;
    redraw_screen();
    EXPECT_EQ(screen_text(0, 3), "56789abcd>\n\nndented");
}

TEST_F(Redraw, SelectionAcrossLinesCoversTabsAndWholeMiddleLines) {
    TabSize = 4;
    open_screen(20, 8);
    Buffer* buffer = show({"ab\tcd", "\tmid", "xy\tz", "last"});
    buffer->anchor_line = line_at(buffer, 1);
    buffer->anchor_index = 1;
    buffer->cursor_line = line_at(buffer, 3);
    buffer->cursor_index = 3;
    buffer->selection_span = 2;
    cursor_row = 2;
    redraw_screen();
    EXPECT_EQ(screen_text(0, 4), "ab  cd\n    mid\nxy  z\nlast");
    EXPECT_EQ(attr_runs(0), "07x1 71x5 07x14");  // from b to the end of the line
    EXPECT_EQ(attr_runs(1), "71x7 07x13");       // the whole middle line, tab included
    EXPECT_EQ(attr_runs(2), "71x4 07x16");       // up to the cursor, the tab's blanks selected
    EXPECT_EQ(attr_runs(3), "07x20");
}

TEST_F(Redraw, FoldHeadersUseTheFoldColour) {
    open_screen(20, 8);
    Buffer* buffer = show({"head", "  inner", "  inner2", "after", "", "  hidden", "end"});
    close_fold(buffer, 1, 3);
    close_fold(buffer, 5, 6);
    redraw_screen();
    EXPECT_EQ(screen_text(0, 4), "head\nafter\n\nend");
    EXPECT_EQ(attr_runs(0), "4Ex4 07x16");
    EXPECT_EQ(attr_runs(1), "07x20");
    EXPECT_EQ(attr_runs(2), "4Ex1 07x19");  // an empty header shows one blank
}

TEST_F(Redraw, ASelectedFoldHeaderTakesFoldBackgroundAndSelectionForeground) {
    open_screen(20, 8);
    Buffer* buffer = show({"head", "  inner", "after"});
    close_fold(buffer, 1, 2);
    buffer->anchor_line = line_at(buffer, 1);
    buffer->anchor_index = 0;
    buffer->cursor_line = line_at(buffer, 3);
    buffer->cursor_index = 2;
    buffer->selection_span = 1;
    cursor_row = 1;
    redraw_screen();
    EXPECT_EQ(attr_runs(0), "41x4 07x16");
    EXPECT_EQ(attr_runs(1), "71x2 07x18");
}

TEST_F(Redraw, BottomRowPrecedence) {
    open_screen(50, 8);
    show({"one", "two", "three", "four", "five", "six", "seven", "eight"});
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "eight");

    ShowPos = -1;
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "- --d test.txt - line 1 - col 1  - 0x6F (111)");
    EXPECT_EQ(attr_at(0, 7), UI);

    macro_state = MACRO_RECORDING;
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "- recording macro - press ctrl+] to stop -");

    show_message_text("File is read-only", 1);
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "File is read-only");
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "- recording macro - press ctrl+] to stop -");

    macro_state = MACRO_IDLE;
    ShowPos = 0;
    mark_all_rows();
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "eight");
    EXPECT_EQ(attr_at(0, 7), NORM);
}

TEST_F(Redraw, AModeOneMessageSurvivesOneRedraw) {
    open_screen(30, 8);
    show({"one", "two", "three", "four", "five", "six", "seven", "eight"});
    redraw_screen();
    show_message_text("No match", 1);
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "No match");
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "eight");
}

TEST_F(Redraw, AModeTwoMessageStaysUntilTheViewChanges) {
    open_screen(30, 8);
    show({"one", "two", "three", "four", "five", "six", "seven", "eight"});
    show_message_text("entry 3 of 7", 2);
    for (int i = 0; i < 3; ++i) {
        mark_all_rows();
        redraw_screen();
        EXPECT_EQ(screen_text(7, 1), "entry 3 of 7");
    }
    message_mode = 0;  // what update_view does
    mark_all_rows();
    redraw_screen();
    EXPECT_EQ(screen_text(7, 1), "eight");
}

TEST_F(Redraw, ScrollBarThumbFollowsTheTopLine) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 100; ++i) lines.push_back("line " + std::to_string(i));
    ShowBar = -1;
    open_screen(20, 10);
    Buffer* buffer = show(lines);
    auto thumb_rows = [] {
        std::string rows;
        for (int r = 0; r < screen.height; ++r) rows += char_at(screen.width - 1, r) == SHADE ? '#' : '.';
        return rows;
    };
    redraw_screen();
    // Track 9 rows, 100 lines: start (9 * 0 + 50) / 100 = 0, length (9 * 10 + 50) / 100 = 1.
    EXPECT_EQ(thumb_rows(), "#.........");
    EXPECT_EQ(attr_at(19, 0), UI);

    buffer->top_line = buffer->cursor_line = line_at(buffer, 51);
    mark_all_rows();
    redraw_screen();
    // (9 * 50 + 50) / 100 = 5.
    EXPECT_EQ(thumb_rows(), ".....#....");
    EXPECT_EQ(buffer->top_index_cache, 50);
    EXPECT_EQ(buffer->visible_count, 100);

    // A top line that moved by one adjusts the cached index instead of counting.
    buffer->top_index_cache = 70;
    buffer->top_line = line_at(buffer, 52);
    redraw_screen();
    EXPECT_EQ(buffer->top_index_cache, 71);
    EXPECT_EQ(thumb_rows(), "......#...");  // (9 * 71 + 50) / 100 = 6
}

}  // namespace
