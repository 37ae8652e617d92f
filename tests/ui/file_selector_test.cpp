/*
 * Drives the file selector with scripted input over a directory filled by each test. The name
 * field and the list work on each other: typing moves the highlight, while Down, Tab or a click
 * copies an entry into the field. select_file returns 13 for an accepted name, 10 for Ctrl+Enter
 * and 27 for cancel, and stays open when a directory is chosen. What the list holds during the run
 * is read by peek steps placed between the keys.
 */
#include "ui/file_selector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/text_window.h"
#include "model/buffer.h"
#include "term/screen.h"
#include "../files/manage_fixture.h"

namespace {

class FileSelector : public ManageTest {
protected:
    // Starts as an empty string, which makes the selector begin in the current directory or in
    // that of the last accepted name. The extra byte is for the terminator.
    char field[MAX_PATH_LEN + 1] = {};
    std::string home() const { return dir.string() + "/"; }
    static std::vector<std::string> entries() {
        std::vector<std::string> list;
        for (int i = 0; i < file_list_count(); ++i) list.push_back(file_list_entry(i));
        return list;
    }
    // A negative index means that no entry is highlighted; it must not reach file_list_entry.
    static std::string highlighted() { return file_list_highlight() < 0 ? "" : file_list_entry(file_list_highlight()); }
    // Steps that look at the list and the field mid-run.
    void look(std::vector<std::string>& list, std::string& shown_field) {
        // Only queues the step; it runs later, inside select_file. The captured references must
        // therefore outlive that call. The field is read from the screen on row 4, column 12, and
        // its padding blanks are cut off.
        peek([&] {
            list = entries();
            shown_field = row_text(4, 12, 54);
            while (!shown_field.empty() && shown_field.back() == ' ') shown_field.pop_back();
        });
    }
    void type_after_default(const std::string& text) {
        // Moving the caret first keeps the default directory; a character typed at once would
        // replace it.
        special(VK_END);
        chars(text);
    }
};

// src comes before Zed only when case is ignored, since capitals sort first by byte value. The
// names that start with a dot are absent from the expected list, and the parent directory leads
// it.
TEST_F(FileSelector, ListsDirectoriesFirstThenFilesEachIgnoringCase) {
    for (const char* name : {"Beta.txt", "alpha.c", ".hidden"}) write(name, "");
    for (const char* name : {"Zed", "src", ".git"}) std::filesystem::create_directory(dir / name);
    std::vector<std::string> list;
    std::string shown;
    look(list, shown);
    key(27);
    EXPECT_EQ(select_file("Open", field), 27);
    std::string parent = dir.parent_path().string() + "/";
    EXPECT_EQ(list, (std::vector<std::string>{parent, home() + "src/", home() + "Zed/", home() + "alpha.c",
                                              home() + "Beta.txt"}));
    EXPECT_EQ(shown, home()) << "an empty default starts in the current directory";
    EXPECT_TRUE(script_used_exactly());
}

// magic/ also starts with "ma" and is listed before the files, yet the expected highlight is
// main.c. "maz" matches nothing and clears the highlight; Backspace and K make "maK", which finds
// make.txt despite the capital.
TEST_F(FileSelector, TypingHighlightsTheFirstEntryStartingWithTheName) {
    for (const char* name : {"main.c", "make.txt", "other"}) write(name, "");
    std::filesystem::create_directory(dir / "magic");
    std::vector<std::string> seen;
    auto note = [&] { peek([&] { seen.push_back(highlighted()); }); };
    type_after_default("ma");
    note();
    chars("z");
    note();
    key(8);
    chars("K");
    note();
    key(27);
    EXPECT_EQ(select_file("Open", field), 27);
    EXPECT_EQ(seen, (std::vector<std::string>{home() + "main.c", "", home() + "make.txt"}));
}

// Names are UTF-8: typed é finds "Été.txt" as typed e finds "Eve".
TEST_F(FileSelector, TheHighlightIgnoresTheCaseOfNonAsciiLetters) {
    for (const char* name : {"Eve", "\xC3\x89t\xC3\xA9.txt", "\xC3\xA9z"}) write(name, "");
    std::vector<std::string> seen;
    auto note = [&] { peek([&] { seen.push_back(highlighted()); }); };
    // Presses only End, so that the é is added to the default directory instead of replacing it.
    type_after_default("");
    key(KEY_UNICODE | 0xE9);  // é
    note();
    chars("T");
    note();
    key(27);
    EXPECT_EQ(select_file("Open", field), 27);
    EXPECT_EQ(seen, (std::vector<std::string>{home() + "\xC3\x89t\xC3\xA9.txt", home() + "\xC3\x89t\xC3\xA9.txt"}));
}

TEST_F(FileSelector, EnterOnADirectoryListsItAndTheSelectorStaysOpen) {
    write("a.txt", "");
    write("src/inner.c", "");
    std::vector<std::string> before, after;
    std::string first_down, second_down, unused;
    special(VK_DOWN);
    peek([&] { first_down = highlighted(); });
    special(VK_DOWN);
    // second_down receives the text of the field, not the list highlight, so it shows that Down
    // also copies the entry into the name.
    look(before, second_down);
    key(13);
    look(after, unused);
    key(27);
    EXPECT_EQ(select_file("Open", field), 27);
    EXPECT_EQ(first_down, dir.parent_path().string() + "/") << "Down without a highlight takes the first visible entry";
    EXPECT_EQ(second_down, home() + "src/");
    EXPECT_EQ(before, (std::vector<std::string>{dir.parent_path().string() + "/", home() + "src/", home() + "a.txt"}));
    // The first entry is now home, the parent of the directory just entered.
    EXPECT_EQ(after, (std::vector<std::string>{home(), home() + "src/inner.c"}));
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(FileSelector, AcceptedNameGivesItsDirectoryToTheNextRun) {
    write("src/inner.c", "");
    type_after_default("src/inner.c");
    key(13);
    EXPECT_EQ(select_file("Open", field), 13);
    EXPECT_EQ(std::string(field), home() + "src/inner.c");

    // The second run gets a fresh empty buffer, so the directory it shows can only have been
    // remembered from the accepted name.
    char again[MAX_PATH_LEN + 1] = {};
    std::vector<std::string> list;
    std::string shown;
    look(list, shown);
    key(27);
    EXPECT_EQ(select_file("Open", again), 27);
    EXPECT_EQ(shown, home() + "src/");
    EXPECT_EQ(list, (std::vector<std::string>{home(), home() + "src/inner.c"}));
}

// "rep" highlights report.txt and Tab completes the field. Ctrl+Enter then returns 10, so a caller
// can tell it from plain Enter.
TEST_F(FileSelector, CtrlEnterAndTabCopyTheHighlight) {
    write("report.txt", "");
    type_after_default("rep");
    key(9);
    key(13, 4);
    EXPECT_EQ(select_file("Open", field), 10);
    EXPECT_EQ(std::string(field), home() + "report.txt");
}

TEST_F(FileSelector, ClickOnTheNameFieldCancels) {
    click(20, 4);
    EXPECT_EQ(select_file("Open", field), 27);
}

TEST_F(FileSelector, ClickOnAnEntryCopiesItIntoTheField) {
    write("a.txt", "");
    write("b.txt", "");
    std::string copied;
    // Row 8 holds the first entry (the parent directory), so b.txt is on row 10.
    click(14, 10);
    // Reads the caller's buffer itself while the selector is still open, so the copy is in place
    // before anything is accepted.
    peek([&] { copied = field; });
    // The click discards keys typed meanwhile; the script's end cancels.
    EXPECT_EQ(select_file("Open", field), 27);
    EXPECT_EQ(copied, home() + "b.txt");
}

TEST_F(FileSelector, DoubleClickOnAnEntryAcceptsIt) {
    write("a.txt", "");
    write("b.txt", "");
    click(14, 10);
    // The first click only copies the name; the repeated one accepts it.
    click(14, 10);
    EXPECT_EQ(select_file("Open", field), 13);
    EXPECT_EQ(std::string(field), home() + "b.txt");
}

TEST_F(FileSelector, DoubleClickOnADirectoryListsIt) {
    write("sub/inner.txt", "");
    std::vector<std::string> list;
    std::string shown;
    // Row 8 is the parent directory, so sub/ is on row 9. Unlike a double click on a file, this
    // one leaves the selector running and look() sees the new list.
    click(14, 9);
    click(14, 9);
    look(list, shown);
    EXPECT_EQ(select_file("Open", field), 27);
    EXPECT_EQ(list, (std::vector<std::string>{home(), home() + "sub/inner.txt"}));
    EXPECT_EQ(shown, home() + "sub/");
}

// With the parent at index 0, f120 is entry 21. Eleven rows show it last when the list starts at
// entry 11. The directory path plus four characters must fit in the 40 cells read.
TEST_F(FileSelector, TheListScrollsToAHighlightBelowTheWindow) {
    for (int i = 0; i < 30; ++i) write("f" + std::to_string(100 + i), "");
    std::string bottom_row;
    type_after_default("f120");
    peek([&] { bottom_row = row_text(18, 11, 40); });
    key(27);
    EXPECT_EQ(select_file("Open", field), 27);
    // 25 rows: 11 entries show, on rows 8 to 18; the highlight is the last visible one.
    EXPECT_EQ(bottom_row.substr(0, home().size() + 4), home() + "f120");
}

TEST_F(FileSelector, AnUnreadableDirectoryShowsTheErrorInPlaceOfTheList) {
    std::string row;
    // Starts at -1 so that the expected 0 proves that the peek step ran.
    int count = -1;
    type_after_default("nowhere/");
    peek([&] {
        row = row_text(8, 11, 40);
        count = file_list_count();
    });
    key(27);
    EXPECT_EQ(select_file("Open", field), 27);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(row.substr(0, 32), "Error: No such file or directory");
}

TEST_F(FileSelector, OnANarrowScreenTheBoxesAre32ColumnsWide) {
    // The size takes effect on opening, so the terminal is closed first, and the display is set up
    // again for the new width.
    term_close();
    term_set_initial_size(40, 25);
    ASSERT_TRUE(term_open(25));
    ASSERT_TRUE(display_setup());
    bool joined = false;
    std::string top;
    peek([&] {
        top = row_text(2, 7, 32);
        // Row 6 is where the name box and the list box meet. Columns 7 and 38 are the two edges of
        // a box 32 wide, and both need a joining piece.
        joined = screen.rows[6][7].ch == BOX_LT && screen.rows[6][38].ch == BOX_RT;
    });
    key(27);
    EXPECT_EQ(select_file("Open", field), 27);
    EXPECT_EQ(top, "+-Open" + std::string(25, '-') + "+");
    EXPECT_TRUE(joined);
}

}  // namespace
