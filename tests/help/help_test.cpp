/*
 * Checks the help command, the wording of the help text and the about box. The text is split into
 * lines and topics by the same shape that folding relies on: a line that starts without a blank is
 * a heading, and the indented lines below it belong to it. Buffer tests look at the global list,
 * where the current buffer is buffers[0], and tell all lines (next) from visible ones
 * (display_next). The about box returns only after input, so keys or mouse events are queued
 * before about_command, and the screen is sampled from a peek step while the box is up.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../files/manage_fixture.h"
#include "config/config.h"
#include "help/about_box.h"
#include "help/help_buffer.h"
#include "model/buffer.h"
#include "model/line.h"
#include "term/input.h"
#include "term/screen.h"
#include "util/utf8.h"

namespace {

// Built from pointer and length, without relying on a closing null byte.
std::string text_of(const Line* line) { return std::string(line->chars(), line->length); }

std::vector<std::string> help_lines() {
    std::vector<std::string> lines;
    std::string text = help_text();
    // A newline ends a line and does not start another, so a final newline adds no empty entry:
    // "a\n\nb\n" gives "a", "" and "b".
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The lines of the "Key reference" topic.
std::vector<std::string> key_reference() {
    std::vector<std::string> lines = help_lines(), topic;
    bool inside = false;
    for (const std::string& line : lines) {
        // Each heading switches the flag on or off, so the topic ends at the next heading. Empty
        // lines do not count as headings and stay in the topic.
        if (!line.empty() && line[0] != ' ') inside = line == "Key reference";
        else if (inside) topic.push_back(line);
    }
    return topic;
}

// The body of a topic as words separated by single blanks.
std::string topic_words(const std::string& heading) {
    std::string words;
    bool inside = false;
    for (const std::string& line : help_lines()) {
        if (!line.empty() && line[0] != ' ') inside = line == heading;
        else if (inside) words += " " + line;
    }
    // Reading word by word drops indentation and line breaks, so a text can be compared however it
    // is wrapped.
    std::istringstream in(words);
    std::string joined;
    for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// Gives -1 for a line with nothing but blanks, which sets it apart from a heading at 0.
int indent_of(const std::string& line) {
    size_t n = line.find_first_not_of(' ');
    return n == std::string::npos ? -1 : static_cast<int>(n);
}

// The new buffer goes to the front of the list, so buffers added one after another stand in
// reverse order.
Buffer* add_buffer(const char* name) {
    Buffer* buffer = new_buffer(name, 0);
    insert_buffer_first(buffer);
    return buffer;
}

}  // namespace

using HelpTest = ManageTest;

TEST_F(HelpTest, OpensAReadOnlyBufferOfTheHelpTextFoldedToItsTopics) {
    add_buffer("a.txt");
    help_command();
    ASSERT_EQ(buffer_count, 2);
    Buffer* help = buffers[0];
    EXPECT_STREQ(help->name, "help");
    // Compared as a whole, so a further flag, not only a lacking one, fails the test.
    EXPECT_EQ(help->flags, static_cast<uint32_t>(BUF_READONLY | BUF_LOCKED | BUF_UTF8));
    EXPECT_FALSE(help->file_stamp.known());
    EXPECT_EQ(help->undo, nullptr);
    EXPECT_EQ(help->syntax, nullptr);

    std::vector<std::string> expected = help_lines();
    std::vector<std::string> got;
    // next() also passes through closed folds, so this is the complete text.
    for (const Line* line = help->first_line; line; line = line->next()) got.push_back(text_of(line));
    EXPECT_EQ(got, expected);

    // Visible: the two instruction lines, an empty line, then every topic as a closed fold.
    std::vector<std::string> visible;
    const Line* line = help->first_line;
    // display_next() skips what a closed fold hides. `line` keeps its place, and the loop below
    // goes on from the fourth visible line.
    for (int i = 0; i < 3; ++i, line = line->display_next()) visible.push_back(text_of(line));
    EXPECT_NE(visible[0].find("ctrl+F"), std::string::npos);
    EXPECT_NE(visible[1].find("ctrl+C"), std::string::npos);
    EXPECT_EQ(visible[2], "");
    std::vector<std::string> topics;
    // Empty lines between the topics stay in sight.
    for (; line; line = line->display_next()) {
        if (line->length == 0) continue;
        EXPECT_TRUE(is_fold_header(line)) << text_of(line);
        topics.push_back(text_of(line));
    }
    const std::vector<std::string> wanted = {
        "Introduction", "History", "Terms of use", "Command line options", "User interface",
        "Selecting text", "Files", "The kill buffer", "Editing commands", "Cursor position",
        "Searching", "Browsing", "Folding", "Misc", "Tools", "Config", "Help", "Key reference"};
    EXPECT_EQ(topics, wanted);
}

TEST_F(HelpTest, TextKeepsTheShapeFoldingReliesOn) {
    std::vector<std::string> lines = help_lines();
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(indent_of(lines[0]), 0);
    EXPECT_EQ(indent_of(lines[1]), 0);
    EXPECT_EQ(lines[2], "");
    for (const std::string& line : lines) {
        // size() counts bytes, so a line with multibyte characters is held to fewer than 80
        // columns.
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        EXPECT_TRUE(utf8_valid(reinterpret_cast<const unsigned char*>(line.data()), line.size())) << line;
        int indent = indent_of(line);
        // Headings stand at 0 and text at 3 or from 6 on; 1, 2, 4 and 5 are refused. A line of
        // blanks only is refused as well, since -1 is allowed just for an empty line.
        EXPECT_TRUE(indent == -1 ? line.empty() : indent == 0 || indent == 3 || indent >= 6) << line;
    }
    ASSERT_EQ(lines[3], "Introduction");
    EXPECT_NE(lines[4].find("version " VUX_VERSION), std::string::npos) << lines[4];
}

TEST_F(HelpTest, KeyReferenceNamesTheKeysAsTheKeyboardProducesThem) {
    std::vector<std::string> topic = key_reference();
    auto has = [&](const std::string& key, const std::string& command) {
        for (const std::string& line : topic) {
            size_t at = line.find(key);
            // The key must be the first word of its line, so "Insert" does not match inside
            // "ctrl+Insert". It may still be the start of a longer key, as "F1" is of "F10"; the
            // command looked for behind it then tells the two apart.
            if (at != std::string::npos && indent_of(line) == static_cast<int>(at) &&
                line.find(command, at + key.size()) != std::string::npos)
                return true;
        }
        return false;
    };
    const struct {
        const char* key;
        const char* command;
    } bindings[] = {
        {"ctrl+O", "Open"}, {"ctrl+C", "Close"}, {"ctrl+W", "Write"}, {"ctrl+V", "View files"},
        {"ctrl+N", "Next file"}, {"ctrl+Q", "Quit"}, {"ctrl+Z", "Save and quit"},
        {"ctrl+Backspace", "Undo"}, {"F10", "Redo"}, {"ctrl+X", "Cut"}, {"F9", "Copy"},
        {"ctrl+Y", "Paste"}, {"ctrl+L", "Lower case"}, {"ctrl+U", "Upper case"},
        {"ctrl+Insert", "Binary char"}, {"ctrl+T", "Transpose"}, {"ctrl+A", "Auto indent"},
        {"F5", "Wordwrap"}, {"ctrl+R", "Reformat"}, {"F2", "Info display"}, {"ctrl+G", "Goto line"},
        {"F8", "Remember position"}, {"ctrl+F8", "Last position"}, {"ctrl+P", "Match brace"},
        {"ctrl+S", "Search/replace"}, {"ctrl+B", "Browse"}, {"ctrl+Down", "Next (browse)"},
        {"ctrl+Up", "Previous (browse)"}, {"ctrl+F", "Fold"}, {"ctrl+E", "Expand/collapse"},
        {"ctrl+]", "Macro record"}, {"ctrl+Enter", "Play macro"}, {"ctrl+F4", "Repeat command"},
        {"F3", "Run command"}, {"ctrl+F3", "Command prompt"}, {"F7", "Make"}, {"ctrl+F7", "Compile"},
        {"ctrl+F1", "Man"}, {"F4", "Filter"}, {"F6", "Search mode"}, {"F1", "HELP!"},
        {"Insert", "Insert mode"}, {"Backspace", "Delete previous"}, {"Delete", "Delete next"},
        {"ctrl+D", "Delete word"}, {"ctrl+K", "Emacs kill"}, {"Enter", "Insert <cr>"},
        {"Tab", "Insert <tab>"}, {"ctrl+Left", "Left word"}, {"ctrl+Right", "Right word"},
        {"Page Up", "Up a screen"}, {"Page Down", "Down a screen"}, {"ctrl+Home", "Start of file"},
        {"ctrl+End", "End of file"}, {"ctrl+F9", "Clipboard Copy"}, {"ctrl+F10", "Clipboard Paste"},
    };
    for (const auto& binding : bindings) EXPECT_TRUE(has(binding.key, binding.command)) << binding.key;
    // Codes the keyboard never produces are not offered as keys.
    for (const char* code : {"ctrl+M", "ctrl+[", "ctrl+H", "ctrl+J", "keypad", "alt+"}) {
        for (const std::string& line : help_lines()) {
            size_t at = line.find(code);
            size_t after = at + std::strlen(code);
            // "ctrl+H" is also the beginning of "ctrl+Home", so a match followed by a letter or
            // digit is let through. If nothing was found, `after` has wrapped round, and the test
            // on `at` comes first to keep it from being used.
            bool longer_name = at != std::string::npos && after < line.size() && std::isalnum(line[after]);
            EXPECT_TRUE(at == std::string::npos || longer_name) << line;
        }
    }
}

TEST_F(HelpTest, SecondHelpSwitchesToTheOpenBuffer) {
    help_command();
    Buffer* help = buffers[0];
    add_buffer("a.txt");
    add_buffer("b.txt");
    help_command();
    EXPECT_EQ(buffer_count, 3);
    EXPECT_EQ(buffers[0], help);
    // Before the second call the order is b.txt, a.txt, help. Help moves to the front and the
    // others keep their order.
    EXPECT_EQ(list_names(), "help b.txt a.txt");
}

TEST_F(HelpTest, ABufferNamedHelpInAnyCaseIsTakenAsTheHelp) {
    Buffer* other = add_buffer("HELP");
    add_buffer("a.txt");
    // "HELP" is behind a.txt at this point, so finding it in front afterwards shows that it was
    // switched to; the count of 2 shows that no help buffer was added.
    help_command();
    EXPECT_EQ(buffer_count, 2);
    EXPECT_EQ(buffers[0], other);
}

TEST_F(HelpTest, ClosedHelpIsBuiltAgainFolded) {
    help_command();
    Buffer* help = buffers[0];
    help->cursor_line = help->first_line;
    // Taken out of the list first and freed afterwards, so the list does not hold a freed buffer.
    // `help` must not be used after that.
    remove_buffer(0);
    free_buffer(help);
    help_command();
    ASSERT_EQ(buffer_count, 1);
    EXPECT_STREQ(buffers[0]->name, "help");
    // Three visible steps pass the two instruction lines and the empty line and arrive at the
    // first topic.
    EXPECT_TRUE(is_fold_header(buffers[0]->first_line->display_next()->display_next()->display_next()));
}

namespace {

// The box is 20 rows high and centred; on 25 rows it starts in row (25 - 20) / 2 = 2.
int about_top() { return (screen.height - 20) / 2; }

}  // namespace

TEST_F(HelpTest, AboutBoxDrawsTheLogoInTheKeywordColourAndClosesOnAKey) {
    std::string first_row, version_row, frame_top;
    // No attribute is -1, so the checks fail if the peek step does not run.
    int logo_attr = -1, text_attr = -1, blank_attr = -1;
    peek([&] {
        // The text starts two rows below the frame's top and in column 10. Row top + 18 is the
        // last one inside the frame.
        int top = about_top();
        frame_top = row_text(top, 6, 65);
        first_row = row_text(top + 2, 10, 60);
        version_row = row_text(top + 4, 10, 60);
        logo_attr = attr_at(10, top + 2);
        text_attr = attr_at(42, top + 2);
        blank_attr = attr_at(7, top + 18);
    });
    chars("x");
    about_command();
    EXPECT_EQ(frame_top, "+" + std::string(63, '-') + "+");
    // The backslashes in the text only switch the colour and must not appear on the screen.
    EXPECT_EQ(first_row.find('\\'), std::string::npos);
    // rfind with position 0 tests for a beginning: it can match at the start of the row and
    // nowhere else.
    EXPECT_EQ(first_row.rfind("##     ##", 0), 0u) << first_row;
    EXPECT_NE(first_row.find("A Folding Text Editor"), std::string::npos);
    EXPECT_NE(version_row.find("Version " VUX_VERSION), std::string::npos);
    EXPECT_EQ(logo_attr, KeywordCol);
    EXPECT_EQ(text_attr, NormCol);
    EXPECT_EQ(blank_attr, NormCol);
    // The key closed the box and was used up.
    EXPECT_TRUE(script_used_exactly());
    EXPECT_EQ(queued_keys(), 0);
    EXPECT_EQ(screen.attr, NormCol);
    EXPECT_NE(screen.caret, CaretMode::hidden);
}

TEST_F(HelpTest, AboutBoxClosesOnAClickOfEitherButton) {
    for (int buttons : {1, 2}) {
        mouse(30, 12, buttons);
        // The release has to be queued as well, because the box reads on until the button is up.
        mouse(30, 12, 0);
        about_command();
        // The box waits for the release too, so the click never reaches the text.
        EXPECT_TRUE(script.steps.empty()) << buttons;
        EXPECT_EQ(queued_keys(), 0);
        EXPECT_EQ(mouse_buttons, 0);
    }
}

TEST(AboutText, HasSixteenLinesWithPairedColourMarks) {
    for (int i = 0; i < ABOUT_LINES; ++i) {
        std::string line = about_text[i];
        int marks = 0;
        for (char c : line) marks += c == '\\';
        EXPECT_EQ(marks, i < 8 ? 2 : 0) << i;
        // The marks take up no column, so they are taken off before the line is measured against
        // the 60 columns of the text.
        EXPECT_LE(static_cast<int>(line.size()) - marks, 60) << i;
        if (i == 8 || i == 9) {
            EXPECT_EQ(line, "");
        }
    }
}

// Whoever reads the help reads the terms vux is shipped under, exactly as LICENSE has them.
TEST(HelpText, TermsOfUseCarryTheLicenceWordForWord) {
    std::ifstream in(std::string(VUX_TEST_DATA) + "/../LICENSE");
    ASSERT_TRUE(in);
    std::string licence, word;
    // The title is read and dropped, since the comparison covers only the text below it; the check
    // for "MIT" stands in for it. `word` is then used again for the single words.
    std::getline(in, word);  // the title line "MIT License"
    while (in >> word) licence += (licence.empty() ? "" : " ") + word;
    // Also makes sure that the licence was really read: an empty string would be found in any
    // text, and the last check would then mean nothing.
    ASSERT_NE(licence.find("Copyright (c) 2026 the vux developers"), std::string::npos);
    std::string terms = topic_words("Terms of use");
    EXPECT_NE(terms.find("MIT"), std::string::npos);
    EXPECT_NE(terms.find(licence), std::string::npos) << terms;
}
