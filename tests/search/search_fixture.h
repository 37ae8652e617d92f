// Search tests: the file-management fixture (a private directory, a scripted
// host, the screen and display) with the search state reset, buffers made
// from text lines, and readers for the cursor and the message line.
#pragma once
#include <string>
#include <vector>

#include "../files/manage_fixture.h"
#include "model/buffer.h"

class SearchTest : public ManageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A buffer of these lines, current, cursor on its first line.
    Buffer* show(const std::vector<std::string>& lines, uint32_t flags = 0);
    // "line:index" of the current buffer's cursor, lines from 1.
    static std::string cursor();
    // The current buffer's lines joined with newlines.
    static std::string text();
    static std::string message();
    // The middle row of the message box, between its borders, trailing blanks dropped.
    static std::string box_message();
    // Keys of the headless notation's ctrl+letter, ctrl+Enter and the arrows.
    void ctrl(char letter) { key(letter & 0x1F, MOD_CTRL); }
    void ctrl_enter() { key(13, MOD_CTRL); }
    void right() { special(VK_RIGHT); }
    void left() { special(VK_LEFT); }
    void up() { special(VK_UP); }
    void down() { special(VK_DOWN); }
    // Records box_message() at this point of the script.
    void note_box(std::vector<std::string>& seen) {
        peek([&seen] { seen.push_back(box_message()); });
    }
    void note_cursor(std::vector<std::string>& seen) {
        peek([&seen] { seen.push_back(cursor()); });
    }
};
