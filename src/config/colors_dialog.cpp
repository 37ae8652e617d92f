// The "Colors" dialog: a foreground and a background item for each colour
// setting, each opening the 16-colour list.
#include "config/colors_dialog.h"

#include <cstring>

#include "config/config.h"
#include "config/options_dialog.h"
#include "display/text_window.h"
#include "loop/commands.h"
#include "term/screen.h"
#include "ui/dialog.h"
#include "ui/frame.h"

namespace {

constexpr int COLOR_ITEMS = 18;
constexpr int PALETTE_SIZE = 16;

const KeyCode ACCEPT_NONE[] = {MARKER_NONE, 0};

// The item's value is the address of the int setting, stored there by pair.
int* color_setting(const MenuItem* item) { return reinterpret_cast<int*>(item->value); }

int choose_color(Dialog* dialog, MenuItem* item);
void draw_color_item(int width, Dialog* dialog, MenuItem* item);
void draw_palette_item(int width, Dialog* dialog, MenuItem* item);

MenuItem pair(const char* label, int& setting) {
    return {label, reinterpret_cast<intptr_t>(&setting), choose_color, draw_color_item, nullptr};
}

// Order matters: choose_color takes even indexes as foreground and odd ones as background. Both
// items of a pair point to the same setting, so index 4 edits the low half of FoldCol and index 5
// its high half.
MenuItem color_items[COLOR_ITEMS] = {
    pair("Text Color", NormCol),           pair("Text Background", NormCol),
    pair("Selected Text Color", SelCol),   pair("Selected Background", SelCol),
    pair("Folded Text Color", FoldCol),    pair("Folded Background ", FoldCol),
    pair("User Interface Color", UICol),   pair("Interface Background", UICol),
    pair("Language Keywords", KeywordCol), pair("Keywords Background", KeywordCol),
    pair("Comments", CommentCol),          pair("Comment Background", CommentCol),
    pair("String Constants", StringCol),   pair("String Background", StringCol),
    pair("Numeric Constants", NumberCol),  pair("Numeric Background", NumberCol),
    pair("Symbol Characters", SymbolCol),  pair("Symbol Background", SymbolCol),
};

MenuItem palette_items[PALETTE_SIZE];

Dialog make_colors_dialog() {
    Dialog d;
    d.title = "Colors";
    d.width = 58;
    d.height = 13;
    d.item_x = 3;
    d.item_y = 2;
    d.columns = 2;
    d.rows = 9;
    d.item_width = 24;
    d.count = COLOR_ITEMS;
    d.items = color_items;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}

// Each item's value is its colour number and its comment the colour's name, which
// draw_palette_item reads back.
Dialog make_palette_list() {
    for (int i = 0; i < PALETTE_SIZE; ++i)
        palette_items[i] = {"", i, nullptr, draw_palette_item, palette_names[i]};
    Dialog d;
    d.width = 32;
    d.height = 20;
    d.item_x = 2;
    d.item_y = 2;
    d.columns = 1;
    d.rows = 16;
    d.item_width = 26;
    d.count = PALETTE_SIZE;
    d.items = palette_items;
    d.flags = DLG_OUTSIDE_CANCELS;
    return d;
}

Dialog colors_dialog = make_colors_dialog();
Dialog palette_list = make_palette_list();

// The index comes from pointer subtraction, so item must lie in the dialog's own items array.
bool is_current(const Dialog* dialog, const MenuItem* item) { return item - dialog->items == dialog->current; }

Attr frame_attr(bool current) { return static_cast<Attr>(current ? NormCol : UICol); }

void draw_color_item(int width, Dialog* dialog, MenuItem* item) {
    bool current = is_current(dialog, item);
    put_text(current ? "*" : " ", 1);
    put_blanks(1);
    // The marker and a blank take 2 cells and the trailing blanks 3. With width 24 the sample is
    // 19 cells: "Comments" fills 8, then 11 blanks follow in the setting's own colours.
    int sample = width - 3 - 2;
    int length = static_cast<int>(std::strlen(item->text));
    if (length > sample) length = sample < 0 ? 0 : sample;
    term_set_attr(static_cast<Attr>(*color_setting(item)));
    put_text(item->text, length);
    if (sample > length) put_blanks(sample - length);
    term_set_attr(frame_attr(current));
    put_blanks(3);
}

void draw_palette_item(int width, Dialog* dialog, MenuItem* item) {
    bool current = is_current(dialog, item);
    put_text(current ? "*" : " ", 1);
    put_blanks(1);
    const char* name = item->comment;
    int length = static_cast<int>(std::strlen(name));
    if (length > width - 2) length = width - 2;
    // Puts the colour number in the background half with foreground 0, so colour 4 gives attribute
    // 0x40.
    term_set_attr(static_cast<Attr>(item->value * 16));
    put_text(name, length);
    term_set_attr(frame_attr(current));
    if (width - 2 > length) put_blanks(width - 2 - length);
}

// Foreground and background of one setting never end up equal here: the other
// half moves on by one.
int choose_color(Dialog* dialog, MenuItem* item) {
    int* setting = color_setting(item);
    bool foreground = (item - dialog->items) % 2 == 0;
    // A setting packs the foreground in bits 0-3 and the background in bits 4-7: 0x1E is
    // foreground 14 on background 1.
    int fore = *setting & 0x0F, back = (*setting >> 4) & 0x0F;
    palette_list.title = item->text;
    // 32 and 20 repeat the size set in make_palette_list and must change with it. An 80 x 25
    // screen gives x 23 and y 2.
    palette_list.x = (screen.width - 32) / 2 - 1;
    palette_list.y = (screen.height - 20) / 2;
    // The list opens on the colour the setting has now.
    palette_list.current = foreground ? fore : back;
    palette_list.first = 0;
    int chosen = run_dialog(&palette_list, ACCEPT_NONE, CANCEL_KEYS, false);
    if (chosen >= 0) {
        if (foreground) {
            // The background steps within 0-7: choosing foreground 1 for 0x1E moves background 1
            // to 2 and stores 0x21, while 7 wraps to 0.
            if (back == chosen) back = back + 1 > 7 ? 0 : back + 1;
            *setting = back * 16 + chosen;
        } else {
            // The foreground wraps within 0-15: choosing background 15 under foreground 15 moves
            // the foreground to 0 and stores 0xF0.
            if (fore == chosen) fore = (fore + 1) & 0x0F;
            *setting = fore + chosen * 16;
        }
        // The new colour can affect text already on screen, so the rows are redrawn first and the
        // dialog is then drawn again over them.
        reset_all_rows();
        redraw_screen();
        draw_dialog(dialog);
    }
    wait_mouse_released();
    // A negative result keeps the dialog open, so several colours can be changed in one visit.
    return -1;
}

}  // namespace

int colors_command() {
    // Centred on each run, as the screen size may have changed since the last; 58 and 13 match
    // make_colors_dialog.
    colors_dialog.x = (screen.width - 58) / 2 - 1;
    colors_dialog.y = (screen.height - 13) / 2;
    int result = run_dialog(&colors_dialog, ACCEPT_NONE, CANCEL_KEYS, false);
    reset_all_rows();
    return result;
}

void cmd_colors(KeyCode) { colors_command(); }

// Both dialogs are file-level objects that outlive a run, so they are rebuilt whole. The colour
// settings themselves are left alone.
void reset_colors_dialog() {
    colors_dialog = make_colors_dialog();
    palette_list = make_palette_list();
}
