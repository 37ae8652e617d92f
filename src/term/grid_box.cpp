/*
 * Draws a centred modal box over the grid: the text is split into lines, the box is sized and
 * clipped to the screen, and the cells beneath and the attribute are saved, then put back after
 * one key.
 */
#include "term/grid_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "term/input.h"
#include "term/screen.h"

void grid_message_box(const char* text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || !*p) {
            lines.push_back(line);
            line.clear();
            if (!*p) break;
        } else {
            line += *p;
        }
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    int inner = 3;  // the caption
    for (const std::string& l : lines) inner = std::max(inner, static_cast<int>(l.size()));
    // Three columns go to each side, a border and two blanks: a 10-character line gives width 16
    // and starts at column 3.
    int width = std::min(inner + 6, screen.width);
    int height = std::min(static_cast<int>(lines.size()) + 4, screen.height);
    int col = (screen.width - width) / 2, row = (screen.height - height) / 2;

    SavedRect* saved = term_save_rect(col, row, width, height);
    Attr attr = screen.attr;
    term_set_attr(PLAIN_ATTR);
    for (int r = 0; r < height; ++r) {
        term_goto(col, row + r);
        bool edge = r == 0 || r == height - 1;
        for (int c = 0; c < width; ++c) {
            uint32_t ch = ' ';
            if (edge) ch = c == 0 ? (r == 0 ? BOX_TL : BOX_BL) : c == width - 1 ? (r == 0 ? BOX_TR : BOX_BR) : BOX_H;
            else if (c == 0 || c == width - 1) ch = BOX_V;
            term_putc(ch);
        }
    }
    term_goto(col + 2, row);
    term_puts("VUX");
    // Text starts two rows down and stops above the bottom border, so lines that do not fit are
    // dropped.
    for (int i = 0; i < static_cast<int>(lines.size()) && i + 2 < height - 1; ++i) {
        term_goto(col + 3, row + 2 + i);
        for (int c = 0; c < static_cast<int>(lines[i].size()) && c < width - 6; ++c)
            term_putc(static_cast<unsigned char>(lines[i][c]));
    }
    term_hide_cursor();
    term_refresh();
    // Keys typed before the box appeared must not dismiss it unseen.
    term_flush_keys();
    term_get_key();
    term_restore_rect(col, row, width, height, saved);
    term_set_attr(attr);
    term_show_cursor();
    term_refresh();
}
