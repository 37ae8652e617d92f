// The five-row centred boxes of alerts and prompts; they own nothing but the
// saved screen under them.
#pragma once
#include "term/screen.h"

struct Box {
    SavedRect* saved = nullptr;
    int x = 0, y = 0, width = 0;
};
constexpr int BOX_HEIGHT = 5;

// Saves the screen, draws the framed box with shadow, leaves the text cursor at
// (x + 5, y + 2) and UICol set. The width is limited to the screen width - 4.
// The title is UTF-8 when utf8_title is set, else in the current buffer's encoding.
Box open_box(const char* title, int width, bool utf8_title = false);
// Sets NormCol and puts the screen back.
void close_box(Box& box);
