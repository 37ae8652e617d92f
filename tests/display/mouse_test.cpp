// The mouse in the text window: clicks, drags, double clicks, the right-click
// popup and the scroll bar, driven by a hand that moves the live mouse.
#include <string>
#include <vector>

#include "../support/buffer_fixture.h"
#include "../support/screen_fixture.h"
#include "config/config.h"
#include "display/mouse.h"
#include "display/text_window.h"
#include "edit/selection.h"
#include "loop/commands.h"
#include "term/cp437.h"
#include "term/input.h"
#include "term/screen.h"

namespace {

// Pixels per cell. apply() uses them to aim at the middle of a cell: column 5, row 3 becomes x = 5
// * 8 + 4 = 44, y = 3 * 16 + 8 = 56.
constexpr int CELL_W = 8, CELL_H = 16;

// The live mouse takes the next state each time the editor polls it. A state
// the editor cannot tell from its snapshot (same cell, no button) is skipped
// when it waits; once every state was seen, a key ends the handler's loop.
struct HandHost : ScreenHost {
    struct State {
        int col, row, buttons;
    };
    std::vector<State> states;
    size_t next = 0;
    // Set by the apply() after the last state, not by the last state itself, so the editor still
    // gets to see that one.
    bool done = false;
    std::vector<std::string> boxes;  // screens seen while a box was open

    // The closing poll puts the first state in the snapshot and, through mouse_polled(), makes the
    // second one live. The handler therefore starts on the first state with the next change
    // already waiting. `boxes` is not cleared here.
    void start(std::vector<State> list) {
        states = std::move(list);
        next = 0;
        done = false;
        apply();
        term_poll_mouse();  // the main loop's poll that found the change
    }
    // Past the end of the list the live mouse keeps its last position and buttons.
    void apply() {
        if (next >= states.size()) {
            done = true;
            return;
        }
        const State& s = states[next++];
        live_mouse.x = s.col * CELL_W + CELL_W / 2;
        live_mouse.y = s.row * CELL_H + CELL_H / 2;
        live_mouse.buttons = s.buttons;
    }
    // The screen is captured before apply() moves on, so a picture belongs to the state just
    // polled. A single top-left box corner anywhere on the grid counts as an open box.
    void mouse_polled() override {
        std::string text;
        bool box = false;
        for (const auto& row : screen.rows) {
            for (const Cell& cell : row) {
                append_cell_glyph(text, cell.ch);
                box = box || cell.ch == BOX_TL;
            }
            text += '\n';
        }
        if (box) boxes.push_back(text);
        apply();
    }
    void move_pointer(int x, int y) override {
        live_mouse.x = x;
        live_mouse.y = y;
    }
    // The base version runs on each wait, even after the last state. The end key is pushed only
    // into an empty queue, so repeated waits do not pile up keys.
    void editor_waiting() override {
        ScreenHost::editor_waiting();
        if (done) {
            if (queued_keys() == 0) term_push_key('k', 0);
            return;
        }
        // A change the editor has not polled yet must not be overwritten. A held button also keeps
        // its state until the next poll, so repeated states in a drag each last one step.
        if (!term_mouse_changed() && live_mouse.buttons == 0) apply();
    }
};

class MouseTest : public ScreenTest {
protected:
    HandHost hand;
    Buffer* buffer = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        host = &hand;
        // Rows 0-8 are the text window, row 9 is the bottom row and column 39 is where the scroll
        // bar appears. The coordinates in the tests below depend on this size.
        open_screen(40, 10);
    }
    void show_lines(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
        buffer = show(lines);
        redraw_screen();
    }
    // Returns what the handler returns: a command to run, -2 after a click, drag or scroll that
    // was dealt with, or -1 when nothing came of the mouse change.
    int run(std::vector<HandHost::State> states) {
        hand.start(std::move(states));
        return mouse_in_text();
    }
    int cursor_number() const { return line_number_of(buffer, buffer->cursor_line); }
    int top_number() const { return line_number_of(buffer, buffer->top_line); }
};

// `col` and `row` are screen cells counted from 0, `line` is counted from 1 and `index` is a byte
// offset in that line.
struct PlaceCase {
    const char* name;
    int col, row;
    int line, index;
};

class ClickPlaces : public MouseTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ClickPlaces, CursorAtTheTextUnderTheCell) {
    buffer = show({"top", "alpha beta", "\tx", "short"});
    redraw_screen();
    const PlaceCase& c = GetParam();
    EXPECT_EQ(run({{c.col, c.row, 1}, {c.col, c.row, 0}}), -2);
    EXPECT_EQ(cursor_number(), c.line);
    EXPECT_EQ(buffer->cursor_index, c.index);
    EXPECT_EQ(buffer->cursor_column, display_column(buffer->cursor_line, c.index));
}

INSTANTIATE_TEST_SUITE_P(Cells, ClickPlaces,
                         ::testing::Values(PlaceCase{"OnACharacter", 3, 1, 2, 3},
                                           PlaceCase{"InsideATabLandsAfterIt", 2, 2, 3, 1},
                                           PlaceCase{"AfterTheTab", 4, 2, 3, 1},
                                           PlaceCase{"JustPastTheText", 5, 2, 3, 2},
                                           PlaceCase{"BeyondTheEndOfTheLine", 30, 3, 4, 5},
                                           PlaceCase{"BelowTheLastLine", 4, 6, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MouseTest, ClickAtTheBottomOfTheWindowScrollsOneLine) {
    show_lines(30);
    // Rows 0-8 hold the window; row 9 is the bottom row just below it.
    EXPECT_EQ(run({{0, 9, 1}, {0, 9, 0}}), -2);
    EXPECT_EQ(top_number(), 2);
    EXPECT_EQ(cursor_number(), 10);
}

TEST_F(MouseTest, ClickRemovesAnAnchoredSelection) {
    show_lines(5);
    mark_block();
    buffer->cursor_line = line_at(buffer, 3);
    run({{2, 1, 1}, {2, 1, 0}});
    EXPECT_EQ(buffer->anchor_line, nullptr);
    EXPECT_EQ(cursor_number(), 2);
    EXPECT_EQ(buffer->cursor_index, 2);
}

TEST_F(MouseTest, DragSelectsFromThePressToThePointer) {
    show_lines(5);
    EXPECT_EQ(run({{1, 1, 1}, {3, 1, 1}, {4, 2, 1}, {4, 2, 0}}), -2);
    EXPECT_EQ(buffer->anchor_line, line_at(buffer, 2));
    EXPECT_EQ(buffer->anchor_index, 1);
    EXPECT_EQ(cursor_number(), 3);
    EXPECT_EQ(buffer->cursor_index, 4);
    EXPECT_TRUE(has_selection());
}

TEST_F(MouseTest, DragOntoTheTopRowScrollsUpOneLinePerStep) {
    show_lines(30);
    buffer->top_line = buffer->cursor_line = line_at(buffer, 10);
    redraw_screen();
    // Three steps with the pointer on row 0 before the release; then it leaves
    // the row, where resting would open the menu bar.
    run({{0, 3, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {5, 4, 0}});
    EXPECT_EQ(top_number(), 7);
    EXPECT_EQ(cursor_number(), 7);
    EXPECT_EQ(buffer->anchor_line, line_at(buffer, 13));
}

TEST_F(MouseTest, DragBelowTheWindowScrollsDown) {
    show_lines(30);
    run({{0, 3, 1}, {0, 9, 1}, {0, 9, 1}, {0, 9, 0}});
    // Two states with the button held on row 9 scroll two lines, 1 to 3.
    EXPECT_EQ(top_number(), 3);
    // The pointer counts as being on the window's last row.
    EXPECT_EQ(cursor_number(), 11);
    EXPECT_EQ(buffer->anchor_line, line_at(buffer, 4));
}

TEST_F(MouseTest, DoubleClickReturnsTheDoubleClickCommandAtTheClick) {
    buffer = show({"first", "one two three"});
    redraw_screen();
    EXPECT_EQ(dClickCommand, C_SELECT_WORD);
    EXPECT_EQ(run({{5, 1, 1}, {5, 1, 0}, {5, 1, 1}, {5, 1, 0}}), C_SELECT_WORD);
    EXPECT_EQ(cursor_number(), 2);
    EXPECT_EQ(buffer->cursor_index, 5);
    // The second release has been polled too, so no held button is left over for the caller.
    EXPECT_EQ(mouse_buttons, 0);
}

TEST_F(MouseTest, DoubleClickWithoutACommandIsTwoClicks) {
    buffer = show({"one two three", "second"});
    redraw_screen();
    dClickCommand = 0;
    EXPECT_EQ(run({{5, 1, 1}, {5, 1, 0}, {5, 1, 1}, {5, 1, 0}}), -2);
    EXPECT_EQ(cursor_number(), 2);
    EXPECT_EQ(buffer->cursor_index, 5);
    // Pressing twice in one cell must not leave an anchor behind.
    EXPECT_EQ(buffer->anchor_line, nullptr);
}

TEST_F(MouseTest, PointerMovingOverTheTextDoesNothing) {
    show_lines(5);
    EXPECT_EQ(run({{3, 3, 0}, {4, 4, 0}}), -1);
    EXPECT_EQ(cursor_number(), 1);
}

// The popup at (5, 3): its items start on row 4, column 7.
TEST_F(MouseTest, RightClickCommandThatWorksAtThePointerRunsThere) {
    buffer = show({"one", "two", "three", "four words here"});
    redraw_screen();
    // Clears the default entries, so that the popup's rows depend on this test alone.
    for (int& slot : RightMenu) slot = 0;
    RightMenu[0] = C_SELECT_WORD;
    EXPECT_EQ(run({{5, 3, 2}, {8, 4, 2}, {8, 4, 2}, {8, 4, 0}}), C_SELECT_WORD);
    EXPECT_EQ(cursor_number(), 4);
    EXPECT_EQ(buffer->cursor_index, 5);
}

TEST_F(MouseTest, RightClickCommandNotAtThePointerRunsWhereTheCursorWas) {
    show_lines(30);
    buffer->top_line = line_at(buffer, 5);
    buffer->cursor_line = line_at(buffer, 6);
    buffer->cursor_index = buffer->cursor_column = 2;
    mark_block();
    buffer->cursor_index = buffer->cursor_column = 4;
    redraw_screen();
    for (int& slot : RightMenu) slot = 0;
    RightMenu[3] = C_COPY;
    // The click on the bottom row would scroll the window by one line.
    EXPECT_EQ(run({{5, 9, 2}, {8, 7, 2}, {8, 7, 2}, {8, 7, 0}}), C_COPY);
    EXPECT_EQ(top_number(), 5);
    EXPECT_EQ(cursor_number(), 6);
    EXPECT_EQ(buffer->cursor_index, 4);
    EXPECT_EQ(buffer->cursor_column, 4);
    EXPECT_EQ(buffer->anchor_line, line_at(buffer, 6));
}

TEST_F(MouseTest, RightClickOffersOnlyAvailableCommands) {
    buffer = show({"one", "two", "three", "four words here"});
    redraw_screen();
    for (int& slot : RightMenu) slot = 0;
    RightMenu[0] = C_CUT;
    RightMenu[1] = C_COPY;
    RightMenu[2] = C_SELECT_WORD;
    // Releasing where the popup was opened leaves it open; the click at (30, 8), away from it,
    // closes it. Nothing is selected, so Cut and Copy are unavailable.
    run({{5, 3, 2}, {5, 3, 0}, {30, 8, 1}, {30, 8, 0}});
    ASSERT_FALSE(hand.boxes.empty());
    const std::string& seen = hand.boxes.front();
    EXPECT_NE(seen.find("Select word"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Cut"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("Copy"), std::string::npos) << seen;
}

TEST_F(MouseTest, RightClickWithNothingAvailableShowsNothing) {
    buffer = show({"one", "two", "three", "four"});
    redraw_screen();
    for (int& slot : RightMenu) slot = 0;
    RightMenu[0] = C_COPY;
    // Copy is the only entry and there is no selection, so no box opens and the cursor does not
    // move to the click.
    EXPECT_EQ(run({{2, 2, 2}, {2, 2, 0}}), -1);
    EXPECT_TRUE(hand.boxes.empty());
    EXPECT_EQ(cursor_number(), 1);
    EXPECT_EQ(buffer->cursor_index, 0);
}

TEST_F(MouseTest, PressOnTheTrackPagesOnce) {
    show_lines(100);
    // A page of the 9-row window is 8 lines.
    EXPECT_EQ(run({{39, 8, 1}, {39, 8, 1}, {39, 8, 0}, {10, 4, 0}}), -2);
    EXPECT_EQ(top_number(), 9);
    EXPECT_EQ(ShowBar, 0);
}

TEST_F(MouseTest, DraggingTheThumbMovesTheWindowInProportion) {
    show_lines(100);
    // The pointer in the middle of row 5 is 176 32nds down: top index
    // ((176 * 100 + 5) / 9) / 32 = 61, the cursor 5 lines below.
    run({{39, 0, 1}, {39, 0, 1}, {39, 5, 1}, {39, 5, 1}, {39, 5, 0}, {39, 5, 0}});
    EXPECT_EQ(top_number(), 62);
    EXPECT_EQ(cursor_number(), 67);
    EXPECT_EQ(buffer->cursor_index, 0);
    EXPECT_EQ(mouse_scale, 1);
    EXPECT_EQ(ShowBar, 0);
}

TEST_F(MouseTest, DraggingTheThumbToTheBottomShowsTheLastLine) {
    show_lines(100);
    run({{39, 0, 1}, {39, 0, 1}, {39, 9, 1}, {39, 9, 1}, {39, 9, 0}, {10, 9, 0}});
    EXPECT_EQ(top_number(), 100);
    EXPECT_EQ(cursor_number(), 100);
}

TEST_F(MouseTest, RestingOnTheLastColumnShowsTheScrollBarUntilThePointerLeaves) {
    show_lines(100);
    std::vector<uint16_t> bar_seen;
    hand.on_wait = [&](int) { bar_seen.push_back(char_at(39, 0)); };
    run({{39, 4, 0}, {39, 5, 0}, {10, 5, 0}});
    ASSERT_FALSE(bar_seen.empty());
    EXPECT_EQ(bar_seen.front(), SHADE);
    EXPECT_EQ(ShowBar, 0);
    // ShowBar is already off, but the bar's cells leave the grid only with a redraw.
    redraw_screen();
    EXPECT_NE(char_at(39, 0), SHADE);
}

}  // namespace
