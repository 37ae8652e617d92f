#include "help/about_box.h"

#include "config/config.h"
#include "display/mouse.h"
#include "display/text_window.h"
#include "loop/commands.h"
#include "loop/key_reader.h"
#include "term/input.h"
#include "term/screen.h"
#include "ui/frame.h"

const char* const about_text[ABOUT_LINES] = {
    R"(\##     ## ##     ## ##     ##\  A Folding Text Editor)",
    R"(\##     ## ##     ##  ##   ## \)",
    R"(\##     ## ##     ##   ## ##  \  Version )" VUX_VERSION R"( (Linux))",
    R"(\##     ## ##     ##    ###   \  December 2026)",
    R"(\ ##   ##  ##     ##    ###   \)",
    R"(\  ## ##   ##     ##   ## ##  \  Folds, browses and runs)",
    R"(\   ###     ##   ##   ##   ## \  the tools of your trade)",
    R"(\    #       #####   ##     ##\)",
    "",
    "",
    "VUX is free software under the MIT licence: use, change and",
    "pass it on freely, keeping its copyright notice (F1, Terms",
    "of use). It comes with no warranty of any kind; keep",
    "backups of anything that matters. Press F1 for help: its",
    "first lines tell how to read it, and Key reference lists",
    "every key. Press any key or click to close this box.",
};

namespace {

constexpr int BOX_X = 6, BOX_WIDTH = 65, BOX_HEIGHT = 20, TEXT_X = 10;

}  // namespace

void about_command() {
    term_hide_cursor();
    int top = (screen.height - BOX_HEIGHT) / 2;
    if (top < 0) top = 0;
    draw_frame(nullptr, BOX_X, top, BOX_WIDTH, BOX_HEIGHT, true);
    term_set_attr(static_cast<Attr>(NormCol));
    for (int row = top + 1; row <= top + BOX_HEIGHT - 2; ++row) {
        term_goto(BOX_X + 1, row);
        put_blanks(BOX_WIDTH - 2);
    }
    bool keyword = false;
    for (int i = 0; i < ABOUT_LINES; ++i) {
        term_goto(TEXT_X, top + 2 + i);
        for (const char* p = about_text[i]; *p; ++p) {
            if (*p == '\\') {
                keyword = !keyword;
                term_set_attr(static_cast<Attr>(keyword ? KeywordCol : NormCol));
            } else {
                term_putc(static_cast<unsigned char>(*p));
            }
        }
    }

    // The click that chose the command from a menu must not close the box at once.
    term_poll_mouse();
    wait_buttons_up();
    while (!input_pending()) {
        term_poll_mouse();
        if (mouse_buttons) break;
    }
    // Nor may the click that closed it reach the text window.
    wait_buttons_up();
    term_flush_keys();
    term_set_attr(static_cast<Attr>(NormCol));
    term_show_cursor();
    // The box was drawn over whatever was there, the menu bar included: every
    // row is drawn afresh to its full width.
    reset_all_rows();
}

void cmd_about(KeyCode) { about_command(); }
