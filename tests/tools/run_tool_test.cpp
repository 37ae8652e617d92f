/*
 * Runs tools from their definitions against open buffers and real files, then checks the Tools
 * menu built from the same definitions. A run expands the template, saves modified files unless
 * told not to, starts the program, and then pastes a filter's output or turns the messages in
 * _errors_ into a buffer to browse. ToolText is global and the menu is derived from it, so every
 * change must be followed by build_tools_menu, and both fixtures restore the defaults afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../files/manage_fixture.h"
#include "../support/buffer_fixture.h"
#include "config/config.h"
#include "display/message_line.h"
#include "edit/kill_buffer.h"
#include "files/file_manager.h"
#include "loop/commands.h"
#include "model/buffer.h"
#include "search/browse.h"
#include "tools/tool_run.h"
#include "tools/tools_menu.h"
#include "ui/menu_bar.h"

namespace {

class RunTool : public ManageTest {
protected:
    void SetUp() override {
        ManageTest::SetUp();
        reset_tools();
        write("list.txt", "c\nb\na\nz\n");
        ASSERT_EQ(open_file("list.txt", 0), 0);
        list = current_buffer();
    }
    // The menu is rebuilt after the reset because names, sizes and command flags would otherwise
    // still reflect the test's definitions.
    void TearDown() override {
        reset_config();
        build_tools_menu();
        ManageTest::TearDown();
    }
    // Slots count from 0, so slot 6 is the seventh tool, the first one without a default name. The
    // definition has to fit the slot, as the copy does not check its length.
    void define(int slot, const char* definition) {
        std::strcpy(ToolText[slot], definition);
        build_tools_menu();
    }
    // Selects lines first ... last - 1 of the current buffer, whole.
    void select_lines(int first, int last) {
        // Lines count from 1, and the cursor stops at the start of line last, which must exist.
        // With 1 and 4 the selection holds c, b and a with their line ends and leaves z alone.
        Buffer* b = current_buffer();
        b->anchor_line = line_at(b, first);
        b->anchor_index = 0;
        b->cursor_line = line_at(b, last);
        b->cursor_index = 0;
    }
    // Newlines go between lines only. Text that ends in a newline here therefore means the buffer
    // has an empty last line, as list.txt does after loading.
    static std::string text_of(const Buffer* b) {
        std::string text;
        for (const Line* line = b->first_line; line; line = line->next())
            text += line_text(line) + (line->next() ? "\n" : "");
        return text;
    }
    std::string file(const char* name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool exists(const char* name) const { return std::filesystem::exists(dir / name); }
    Buffer* list = nullptr;
};

TEST_F(RunTool, FilterReplacesTheSelectionByTheSortedLines) {
    define(6, "Sort|%nsort");
    select_lines(1, 4);
    run_tool(6);
    EXPECT_EQ(current_buffer(), list);
    EXPECT_EQ(text_of(list), "a\nb\nc\nz\n");
    EXPECT_FALSE(exists("_in_") || exists("_out_") || exists("_errors_"));
    EXPECT_EQ(find_kill_buffer(), nullptr) << "the output's kill buffer is removed after pasting";
}

TEST_F(RunTool, DefaultFilterAsksAndInsertsAtTheCursorAndOffersTheAnswerAgain) {
    // Input is queued before the run, since run_tool takes its keys while it asks. Key 13 is
    // Enter.
    chars("echo hi");
    key(13);
    run_tool(5);
    EXPECT_EQ(text_of(list), "hi\nc\nb\na\nz\n");
    EXPECT_STREQ(tool_parameter, "echo hi");
    key(13);  // the previous answer stands
    run_tool(5);
    EXPECT_EQ(text_of(list), "hi\nhi\nc\nb\na\nz\n");
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(RunTool, FilterOnAReadOnlyBufferRunsNothing) {
    list->flags |= BUF_READONLY;
    // The file ran.txt would betray a program that was started in spite of the refusal.
    define(6, "Sort|%nsh -c \"echo ran > ran.txt\"");
    run_tool(6);
    EXPECT_STREQ(message_text, "File is read-only");
    EXPECT_FALSE(exists("ran.txt"));
    EXPECT_EQ(text_of(list), "c\nb\na\nz\n");
}

TEST_F(RunTool, FailingFilterPastesNothing) {
    // The program writes output and then fails, so the nonzero exit code alone must keep x out of
    // the buffer and the selected line in place.
    define(6, "Bad|%nsh -c \"echo x; exit 3\"");
    select_lines(1, 2);
    run_tool(6);
    EXPECT_EQ(text_of(list), "c\nb\na\nz\n");
    EXPECT_FALSE(exists("_out_"));
}

TEST_F(RunTool, MessagesBecomeTheErrorsBufferAndTheFirstIsVisited) {
    define(6, "Msgs|sh -c \"echo list.txt:3: bad > _errors_; exit 2\"");
    run_tool(6);
    Buffer* errors = nullptr;
    for (int i = 0; i < buffer_count; ++i)
        if (buffers[i]->flags & BUF_ERRORS) errors = buffers[i];
    ASSERT_NE(errors, nullptr);
    EXPECT_STREQ(errors->name, "errors");
    EXPECT_EQ(text_of(errors), "<messages>\nlist.txt:3: bad\nExit code 2");
    EXPECT_EQ(current_buffer(), errors) << "its first line names no place, so the list itself shows";
    EXPECT_FALSE(exists("_errors_"));
    browse_step(1, true);
    EXPECT_EQ(current_buffer(), list);
    EXPECT_EQ(line_text(list->cursor_line), "a");

    run_tool(6);
    int browser_files = 0;
    for (int i = 0; i < buffer_count; ++i) browser_files += (buffers[i]->flags & BUF_ERRORS) != 0;
    EXPECT_EQ(browser_files, 1) << "a new run replaces the old browser file";
}

TEST_F(RunTool, ModifiedFilesAreSavedFirstUnlessTheToolSaysNot) {
    // Writing straight into the line does not mark the buffer, so the flag is set by hand. The
    // buffer now starts with C and the disk still with c, and the copy made by the tool tells
    // which of them it saw.
    list->first_line->text[0] = 'C';
    list->flags |= BUF_MODIFIED;
    define(6, "Keep|%ssh -c \"cat list.txt > copy.txt\"");
    run_tool(6);
    EXPECT_EQ(file("copy.txt"), "c\nb\na\nz\n");
    define(7, "Copy|sh -c \"cat list.txt > copy.txt\"");
    run_tool(7);
    EXPECT_EQ(file("copy.txt"), "C\nb\na\nz\n");
    EXPECT_FALSE(list->flags & BUF_MODIFIED);
}

// The screen as it stands while the tool runs, console fashion.
struct EchoHost : ScriptHost {
    std::function<void()> running;
    // Called just before the tool takes over the screen. The callback must be set by then, because
    // calling an empty std::function throws.
    void suspend() override { running(); }
};

// The last rows of the grid text, joined by newlines, trailing blanks dropped.
static std::string bottom_rows(const std::string& rows, int count) {
    std::vector<std::string> lines;
    std::istringstream in(rows);
    for (std::string line; std::getline(in, line);) {
        // For a row of blanks the search returns npos, and npos + 1 wraps to 0, so the whole row
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    std::string text;
    // The count must not exceed the number of rows, or the unsigned subtraction wraps.
    for (size_t i = lines.size() - count; i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

TEST_F(RunTool, EchoScrollsAfterEverySavedFileThenShowsTheCommandLine) {
    write("two.txt", "2\n");
    ASSERT_EQ(open_file("two.txt", 0), 0);
    Buffer* two = current_buffer();
    list->flags |= BUF_MODIFIED;
    two->flags |= BUF_MODIFIED;
    std::string rows;
    EchoHost echo;
    echo.running = [&] { rows = screen_rows(); };
    // The host lives on this stack frame, so the global is set back to the script once the runs
    // are done.
    host = &echo;
    define(6, "Run|true");
    run_tool(6);
    std::string saving = bottom_rows(rows, 4);
    list->flags &= ~BUF_MODIFIED;
    run_tool(6);
    std::string nothing_saved = bottom_rows(rows, 3);
    host = &script;
    EXPECT_EQ(saving, "Writing " + path("two.txt") + "\nWriting " + path("list.txt") + "\ntrue\n\n");
    // The topmost of the three rows holds whatever was on the screen earlier, so it is cut off and
    // only the command line and the blank row below it are compared.
    EXPECT_EQ(nothing_saved.substr(nothing_saved.find('\n') + 1), "true\n\n");
}

TEST_F(RunTool, CancelledQuestionRunsAndSavesNothing) {
    list->flags |= BUF_MODIFIED;
    define(6, "Ask|sh -c \"echo %p > ran.txt\"");
    // Key 27 is Escape. The question comes before the saving, which is why the buffer is still
    // marked as modified afterwards.
    key(27);
    run_tool(6);
    EXPECT_FALSE(exists("ran.txt"));
    EXPECT_TRUE(list->flags & BUF_MODIFIED);
}

TEST_F(RunTool, EmptyCommandIsRefusedWithAnAlert) {
    define(6, "Nothing|");
    std::string shown;
    // The picture is queued ahead of the Escape that closes the alert, so it is taken while the
    // message still shows.
    peek([&] { shown = screen_rows(); });
    key(27);
    run_tool(6);
    EXPECT_NE(shown.find("No command in tool definition"), std::string::npos) << shown;
}

// Needs no files or running programs, only the definitions and the menu state derived from them.
class ToolsMenu : public UiTest {
protected:
    void TearDown() override {
        reset_config();
        build_tools_menu();
        UiTest::TearDown();
    }
};

TEST_F(ToolsMenu, DefaultDefinitionsShowTheirNamesUpToTheFirstUnnamedSlot) {
    build_tools_menu();
    const Dialog& menu = pull_downs[TOOLS_MENU];
    EXPECT_STREQ(tool_names[0], "Run command");
    EXPECT_STREQ(tool_names[5], "Filter");
    // A slot without a name gets a made-up one that counts from 1: slot 6 becomes Tool7.
    EXPECT_STREQ(tool_names[6], "Tool7");
    EXPECT_STREQ(tool_names[15], "Tool16");
    EXPECT_EQ(menu.count, 6);
    EXPECT_EQ(menu.rows, 6);
    EXPECT_EQ(menu.height, 8);
    // "Command prompt" is the longest name with 14 characters. The box adds 6 columns and 2 rows
    // around the entries, giving 20 by 8.
    EXPECT_EQ(menu.item_width, 14);
    EXPECT_EQ(menu.width, 20);
    EXPECT_STREQ(command_name(C_TOOL_1 + 1), "Command prompt");
}

TEST_F(ToolsMenu, AnUnnamedSlotHidesItselfAndEveryLaterOne) {
    std::strcpy(ToolText[0], "Go|true");
    // The slot has a command but no name. It ends the visible list, so slot 2 keeps its name in
    // tool_names and yet does not appear, and its 34 characters do not count for the width.
    std::strcpy(ToolText[1], "|make");
    std::strcpy(ToolText[2], "A much longer name than the others|true");
    build_tools_menu();
    const Dialog& menu = pull_downs[TOOLS_MENU];
    EXPECT_STREQ(tool_names[1], "Tool2");
    EXPECT_STREQ(tool_names[2], "A much longer name than the others");
    EXPECT_EQ(menu.count, 1);
    EXPECT_EQ(menu.height, 3);
    EXPECT_EQ(menu.item_width, 5) << "names after the first unnamed slot do not widen the menu";
    EXPECT_EQ(menu.width, 11);

    std::strcpy(ToolText[0], "|make");
    build_tools_menu();
    EXPECT_EQ(menu.count, 1) << "the pull-down keeps at least one entry";
}

TEST_F(ToolsMenu, NamesAreCutAt40AndAllSixteenNamedFillTheMenu) {
    for (int slot = 0; slot < 16; ++slot) std::snprintf(ToolText[slot], sizeof ToolText[slot], "T%d|true", slot);
    // 43 characters, of which the first 40 are kept. That makes the menu 40 + 6 = 46 wide, and
    // sixteen entries make it 16 + 2 = 18 high.
    std::strcpy(ToolText[3], "0123456789012345678901234567890123456789XYZ|true");
    build_tools_menu();
    const Dialog& menu = pull_downs[TOOLS_MENU];
    EXPECT_STREQ(tool_names[3], "0123456789012345678901234567890123456789");
    EXPECT_EQ(menu.count, 16);
    EXPECT_EQ(menu.height, 18);
    EXPECT_EQ(menu.width, 46);
}

TEST_F(ToolsMenu, ToolsOnTheWordUnderTheCursorWorkAtThePointerOverAWordOnly) {
    build_tools_menu();
    // Building the menu also sets the flags and the check of each tool's command. Slot 4 needs a
    // word and gets both, slot 2 gets neither.
    EXPECT_EQ(command_table[C_TOOL_1 + 4].flags, static_cast<uint32_t>(CMD_AT_POINTER)) << "Man uses %w";
    EXPECT_EQ(command_table[C_TOOL_1 + 2].flags, 0u);
    ASSERT_NE(command_table[C_TOOL_1 + 4].check, nullptr);
    EXPECT_EQ(command_table[C_TOOL_1 + 2].check, nullptr);

    free_all_buffers();
    Buffer* b = make_current_buffer({"printf  x"});
    b->cursor_index = 1;
    EXPECT_TRUE(command_available(C_TOOL_1 + 4));
    // Indexes 0 to 5 are printf, 6 and 7 are blanks and 8 is x. Index 7 is thus a blank that does
    // not touch the end of printf.
    b->cursor_index = 7;
    EXPECT_FALSE(command_available(C_TOOL_1 + 4));
    free_all_buffers();
}

}  // namespace
