/*
 * Checks how raw key and mouse events become what the editor reads. Three tables drive
 * translate_key on its own; the other tests go through a fixture that resets the global input, key
 * reader and screen state and points the global host at a TestHost. Keys enter with term_push_key
 * and leave with term_get_key, while mouse states are written into live_mouse and picked up by
 * term_poll_mouse or term_wait_click. The host's counters (waits, idles, polls) show when the code
 * turned to the host. A test that swaps in a local host has to put another back before that object
 * dies.
 */
#include "term/input.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <cstring>

#include "display/message_line.h"
#include "loop/key_reader.h"
#include "term/screen.h"
#include "test_host.h"

namespace {

struct KeyCase {
    int code, modifiers;
    KeyCode key;
};

// GoogleTest prints a failing parameter through this operator. std::hex stays set on the stream,
// so the modifiers come out in hex too, though without a 0x.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << std::hex << "code 0x" << c.code << " modifiers " << c.modifiers << " -> 0x" << c.key;
}

class TranslationTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TranslationTest, GivesTheBiosCode) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(translate_key(c.code, c.modifiers), c.key);
}

constexpr int CTRL = MOD_CTRL, ALT = MOD_ALT, BOTH = MOD_CTRL | MOD_ALT;

// Every character row, with modifiers that must not matter.
INSTANTIATE_TEST_SUITE_P(
    CharacterRows, TranslationTest,
    ::testing::Values(KeyCase{0x01, CTRL, 0x1E01}, KeyCase{0x02, CTRL, 0x3002}, KeyCase{0x03, CTRL, 0x2E03},
                      KeyCase{0x04, CTRL, 0x2004}, KeyCase{0x05, CTRL, 0x1205}, KeyCase{0x06, CTRL, 0x2106},
                      KeyCase{0x07, CTRL, 0x2207}, KeyCase{0x0B, CTRL, 0x250B}, KeyCase{0x0C, CTRL, 0x260C},
                      KeyCase{0x0E, CTRL, 0x310E}, KeyCase{0x0F, CTRL, 0x180F}, KeyCase{0x10, CTRL, 0x320D},
                      KeyCase{0x11, CTRL, 0x1011}, KeyCase{0x12, CTRL, 0x1312}, KeyCase{0x13, CTRL, 0x1F13},
                      KeyCase{0x14, CTRL, 0x1414}, KeyCase{0x15, CTRL, 0x1615}, KeyCase{0x16, CTRL, 0x2F16},
                      KeyCase{0x17, CTRL, 0x1117}, KeyCase{0x18, CTRL, 0x2D18}, KeyCase{0x19, CTRL, 0x1519},
                      KeyCase{0x1A, CTRL, 0x2C1A}, KeyCase{0x1B, 0, 0x011B}, KeyCase{0x08, 0, 0x0E08},
                      KeyCase{0x08, CTRL, 0x0E08}, KeyCase{0x09, 0, 0x0F09}, KeyCase{0x09, CTRL, 0x0F09},
                      KeyCase{0x1D, CTRL, 0x1A1B}, KeyCase{0x7F, CTRL, 0x0E7F}, KeyCase{0x11, BOTH, 0x1011},
                      KeyCase{0x13, ALT, 0x1F13}));

// Every special key: exactly ctrl gives the ctrl row, ctrl with alt the plain one.
INSTANTIATE_TEST_SUITE_P(
    SpecialRows, TranslationTest,
    ::testing::Values(
        KeyCase{0x8026, 0, 0x4800}, KeyCase{0x8026, CTRL, 0x4A2D}, KeyCase{0x8026, BOTH, 0x4800},
        KeyCase{0x8028, 0, 0x5000}, KeyCase{0x8028, CTRL, 0x4E2B}, KeyCase{0x8027, 0, 0x4D00},
        KeyCase{0x8027, CTRL, 0x7400}, KeyCase{0x8025, 0, 0x4B00}, KeyCase{0x8025, CTRL, 0x7300},
        KeyCase{0x802E, 0, 0x5300}, KeyCase{0x802E, CTRL, 0x5300}, KeyCase{0x802D, 0, 0x5200},
        KeyCase{0x802D, CTRL, 0x1709}, KeyCase{0x8024, 0, 0x4700}, KeyCase{0x8024, CTRL, 0x7700},
        KeyCase{0x8023, 0, 0x4F00}, KeyCase{0x8023, CTRL, 0x7500}, KeyCase{0x8021, 0, 0x4900},
        KeyCase{0x8021, CTRL, 0x4900}, KeyCase{0x8022, 0, 0x5100}, KeyCase{0x8022, CTRL, 0x5100},
        KeyCase{0x800D, 0, 0x1C0D}, KeyCase{0x800D, CTRL, 0x1C0A}, KeyCase{0x800D, BOTH, 0x1C0D},
        KeyCase{0x800D, ALT, 0x1C0D}, KeyCase{0x8070, 0, 0x3B00}, KeyCase{0x8070, CTRL, 0x5E00},
        KeyCase{0x8071, 0, 0x3C00}, KeyCase{0x8071, CTRL, 0x5F00}, KeyCase{0x8072, 0, 0x3D00},
        KeyCase{0x8072, CTRL, 0x6000}, KeyCase{0x8073, 0, 0x3E00}, KeyCase{0x8073, CTRL, 0x6100},
        KeyCase{0x8074, 0, 0x3F00}, KeyCase{0x8074, CTRL, 0x6200}, KeyCase{0x8075, 0, 0x4000},
        KeyCase{0x8075, CTRL, 0x6300}, KeyCase{0x8076, 0, 0x4100}, KeyCase{0x8076, CTRL, 0x6400},
        KeyCase{0x8077, 0, 0x4200}, KeyCase{0x8077, CTRL, 0x6500}, KeyCase{0x8078, 0, 0x4300},
        KeyCase{0x8078, CTRL, 0x6600}, KeyCase{0x8079, 0, 0x4400}, KeyCase{0x8079, CTRL, 0x6700},
        KeyCase{0x8079, BOTH, 0x4400}));

// No row: the code itself, whatever the modifiers.
INSTANTIATE_TEST_SUITE_P(Unmatched, TranslationTest,
                         ::testing::Values(KeyCase{0x1C, CTRL, 0x1C}, KeyCase{0x1E, CTRL, 0x1E},
                                           KeyCase{0x1F, CTRL, 0x1F}, KeyCase{'x', ALT, 'x'},
                                           KeyCase{' ', 0, ' '}, KeyCase{0xFF, 0, 0xFF},
                                           KeyCase{0x8030, 0, 0x8030}));

struct InputTest : ::testing::Test {
    TestHost test_host;
    void SetUp() override {
        reset_screen();
        reset_input();
        reset_key_reader();
        host = &test_host;
    }
    void TearDown() override {
        // Cleared first, so the resets below run without a host; test_host itself goes away with
        // the fixture soon after.
        host = nullptr;
        reset_input();
        reset_key_reader();
        reset_screen();
    }
};

TEST_F(InputTest, QueueHoldsTheFirst255KeysInOrder) {
    // 300 pushes meet room for 255, and it is the last 45 that are dropped, not the oldest. The
    // codes run from 0x80 to 0xE3 and repeat after 100, so key 100 reads 0x80 again.
    for (int i = 0; i < 300; ++i) term_push_key(0x80 + i % 100, 0);
    EXPECT_EQ(queued_keys(), 255);
    for (int i = 0; i < 255; ++i) ASSERT_EQ(term_get_key(), 0x80 + i % 100) << "key " << i;
    EXPECT_FALSE(term_key_ready());
}

TEST_F(InputTest, QueueWrapsAroundItsEnd) {
    // Each round stays under the limit of 255, but 600 keys pass through in total, so the queue
    // has to reuse its places without mixing up the order.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) term_push_key('a' + i % 26, 0);
        for (int i = 0; i < 200; ++i) ASSERT_EQ(term_get_key(), 'a' + i % 26);
    }
    EXPECT_EQ(queued_keys(), 0);
}

TEST_F(InputTest, AltLetterArrivesAsThePlainLetter) {
    term_push_key('x', MOD_ALT);
    EXPECT_EQ(term_get_key(), 0x0078);
}

TEST_F(InputTest, GetKeyAsksTheHostOnlyWhenTheQueueIsEmpty) {
    term_push_key('a', 0);
    term_get_key();
    EXPECT_EQ(test_host.waits, 0);
}

TEST_F(InputTest, KeyReadyNeverFeedsAndFlushEmptiesTheQueue) {
    term_push_key('a', 0);
    term_push_key('b', 0);
    EXPECT_TRUE(term_key_ready());
    term_flush_keys();
    EXPECT_FALSE(term_key_ready());
    EXPECT_EQ(test_host.waits, 0);
}

TEST_F(InputTest, SecondEmptyPollWithoutDrawingMeansTheEditorSettled) {
    // The term_putc below needs an open grid to draw on.
    ASSERT_TRUE(term_open(25));
    EXPECT_FALSE(term_key_ready());
    EXPECT_EQ(test_host.idles, 0);
    // Drawing starts the count of empty polls over: the next poll is a first one again and reports
    // nothing, and the one after it finds the screen unchanged and raises idles to 1.
    term_putc('x');
    EXPECT_FALSE(term_key_ready());
    EXPECT_EQ(test_host.idles, 0);
    EXPECT_FALSE(term_key_ready());
    EXPECT_EQ(test_host.idles, 1);
    // Taking a key starts the count over as well, so the empty poll after it leaves idles at 1.
    term_push_key('k', 0);
    term_get_key();
    EXPECT_FALSE(term_key_ready());
    EXPECT_EQ(test_host.idles, 1);
    term_close();
}

// A polling loop (a dialog, the menu bar) sleeps until something comes instead of
// looking again every few milliseconds: a key pushed 100 ms later, the host's
// wake-up for the mouse. A host that holds input back for the polls (the test
// host) is polled as before; a timer of the loop's own ends the wait too.
TEST_F(InputTest, PollingLoopWaitsUntilInputComes) {
    struct SteadyHost : TestHost {
        bool feeds_on_wait() override { return false; }
    } steady;
    host = &steady;
    std::thread key([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        term_push_key('k', 0);
    });
    // Checked with EXPECT, not ASSERT: a failed ASSERT would return before the join, and
    // destroying a joinable std::thread terminates the whole test program.
    EXPECT_TRUE(term_key_ready());
    key.join();
    EXPECT_EQ(term_get_key(), 'k');
    std::thread wake([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        term_wake_editor();
    });
    // A wake-up ends the sleep without putting a key in the queue, so the answer is false, unlike
    // after the push above.
    EXPECT_FALSE(term_key_ready());
    wake.join();
    // Both threads are done, so nothing pushes or wakes any more and the limit of 5 has to end
    // this call.
    EXPECT_FALSE(term_key_ready(5));
    host = &test_host;
}

TEST_F(InputTest, BusyEditorIsNeverTakenForSettled) {
    // Two empty polls with no drawing between them are what raises idles in the settled test
    // above; busy must keep it at 0.
    busy = true;
    EXPECT_FALSE(term_key_ready());
    EXPECT_FALSE(term_key_ready());
    busy = false;
    EXPECT_EQ(test_host.idles, 0);
}

TEST_F(InputTest, WaitForInputAsksTheHostFirst) {
    EXPECT_FALSE(wait_input_event(1));
    EXPECT_EQ(test_host.waits, 1);
    // With a key already queued the call returns at once: waits stays at 1, the count from the
    // empty call before.
    term_push_key('a', 0);
    EXPECT_TRUE(wait_input_event(1000));
    EXPECT_EQ(test_host.waits, 1);
}

TEST_F(InputTest, ShiftStateComesFromTheHost) {
    test_host.shift = MOD_SHIFT | MOD_ALT;
    EXPECT_EQ(term_shift_state(), 11);
    host = nullptr;
    EXPECT_EQ(term_shift_state(), 0);
}

TEST_F(InputTest, ClockStartsAtZero) { EXPECT_EQ(term_clock(), 0); }

TEST_F(InputTest, MouseScaleRescalesTheRowAndHidesThePointer) {
    // Cells are 8 by 16 pixels, so the point (25, 82) lies in column 3, row 5, slightly inside the
    // cell.
    live_mouse.x = 3 * 8 + 1;
    live_mouse.y = 5 * 16 + 2;
    term_poll_mouse();
    ASSERT_EQ(mouse_row, 5);
    term_set_mouse_scale(32);
    // The stored row is multiplied, 5 * 32 = 160; reading the pixel again would give 82 * 32 / 16
    // = 164. Going back to scale 1 divides 160 by 32.
    EXPECT_EQ(mouse_row, 160);
    EXPECT_FALSE(test_host.pointer_shown);
    term_set_mouse_scale(1);
    EXPECT_EQ(mouse_row, 5);
    EXPECT_TRUE(test_host.pointer_shown);
}

TEST_F(InputTest, MovePointerGoesToTheCellCentre) {
    term_move_pointer(3, 5);
    EXPECT_EQ(test_host.pointer_x, 3 * 8 + 4);
    EXPECT_EQ(test_host.pointer_y, 5 * 16 + 8);
    term_set_mouse_scale(32);
    term_move_pointer(3, 160);
    // At scale 32 the row is a fraction of a cell: (2560 + 24) / 32 gives 80 in integers, the top
    // pixel of cell row 5, where scale 1 gave its centre, 88.
    EXPECT_EQ(test_host.pointer_y, (160 * 16 + 16 + 8) / 32);
}

TEST_F(InputTest, PollReportsMovesAndHeldButtons) {
    // Pixels 10 and 20 fall in column 10 / 8 = 1 and row 20 / 16 = 1.
    live_mouse.x = 10;
    live_mouse.y = 20;
    EXPECT_TRUE(term_poll_mouse());
    EXPECT_EQ(mouse_column, 1);
    EXPECT_EQ(mouse_row, 1);
    EXPECT_FALSE(term_poll_mouse());
    EXPECT_FALSE(term_mouse_changed());
    live_mouse.buttons = 1;
    int column = -9, row = -9;
    // A button going down counts as a change without any movement. This call looks without taking
    // the state over, so the poll after it still has the press to report.
    EXPECT_TRUE(term_mouse_changed(&column, &row));
    EXPECT_EQ(column, 1);
    EXPECT_TRUE(term_poll_mouse());
    // A held button keeps the poll returning true, although nothing changed since the call before.
    EXPECT_TRUE(term_poll_mouse());
    EXPECT_EQ(mouse_buttons, 1);
    // Four calls of term_poll_mouse; the two of term_mouse_changed do not count as polls.
    EXPECT_EQ(test_host.polls, 4);
}

TEST_F(InputTest, PointerOffTheGridGivesNegativeCells) {
    live_mouse.x = -256;
    live_mouse.y = -256;
    term_poll_mouse();
    EXPECT_LT(mouse_column, 0);
    EXPECT_LT(mouse_row, 0);
}

TEST_F(InputTest, MouseIsIgnoredWhileAMacroRecords) {
    // Emptied so that the text compared below can only come from this poll.
    message_text[0] = 0;
    live_mouse.x = 40;
    live_mouse.y = 40;
    live_mouse.buttons = 1;
    macro_state = MACRO_RECORDING;
    EXPECT_FALSE(term_poll_mouse());
    macro_state = MACRO_IDLE;
    EXPECT_STREQ(message_text, "Can't record mouse actions in a macro");
    // The refused poll does not take the state over: x = 40 would have given column 5, and the
    // pressed button is not seen either.
    EXPECT_EQ(mouse_column, -1);
    EXPECT_EQ(mouse_buttons, 0);
}

// A host whose mouse follows a list of states, one per poll, like a hand on the mouse.
struct ScriptedMouseHost : TestHost {
    struct State {
        int col, row, buttons;
    };
    std::vector<State> states;
    size_t next = 0;
    // Puts the pointer in the middle of the next cell. Once the list is used up the last state
    // stays, so a list ending in a release keeps the button up for the rest of the test.
    void apply() {
        if (next >= states.size()) return;
        live_mouse.x = states[next].col * 8 + 4;
        live_mouse.y = states[next].row * 16 + 8;
        live_mouse.buttons = states[next].buttons;
        ++next;
    }
    void mouse_polled() override { apply(); }
};

struct ClickCase {
    const char* name;
    std::vector<ScriptedMouseHost::State> states;  // from the press on, one per poll
    // pressed_again is looked at only when released_in_time is true.
    bool released_in_time, pressed_again;
};

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickTest, FollowsThe250msRule) {
    ScriptedMouseHost mouse;
    host = &mouse;
    mouse.states = GetParam().states;
    // The first state must be in live_mouse before the first poll reads it: the assertion below
    // wants the press, and in SingleClick the second state is already the release.
    mouse.apply();
    term_poll_mouse();  // the press, as the editor first sees it
    ASSERT_EQ(mouse_buttons, 1);
    // With false, term_wait_click returns false once the button came up in time, and true if it
    // stayed down or the pointer left the cell. With true it waits for another press and returns
    // true if the left button made it.
    bool released = !term_wait_click(false);
    EXPECT_EQ(released, GetParam().released_in_time);
    if (released) {
        EXPECT_EQ(term_wait_click(true), GetParam().pressed_again);
    }
    host = &test_host;
}

// MovedBeforeRelease goes from column 4 to 5 with the button down, so the first wait fails and its
// later press is not looked at. In SingleClick the button stays up, and in SecondPressRightButton
// the second press has buttons 2 instead of 1; neither makes a double click.
INSTANTIATE_TEST_SUITE_P(
    Clicks, DoubleClickTest,
    ::testing::Values(ClickCase{"DoubleClick", {{4, 4, 1}, {4, 4, 1}, {4, 4, 0}, {4, 4, 1}}, true, true},
                      ClickCase{"SingleClick", {{4, 4, 1}, {4, 4, 0}}, true, false},
                      ClickCase{"MovedBeforeRelease", {{4, 4, 1}, {5, 4, 1}, {5, 4, 0}, {5, 4, 1}}, false, false},
                      ClickCase{"SecondPressRightButton", {{4, 4, 1}, {4, 4, 0}, {4, 4, 2}}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// alt after a click's release ends the wait for a second click at once.
TEST_F(InputTest, AltAfterAClickEndsTheDoubleClickWait) {
    ScriptedMouseHost mouse;
    host = &mouse;
    mouse.states = {{4, 4, 1}, {4, 4, 0}};
    mouse.apply();
    term_poll_mouse();
    ASSERT_FALSE(term_wait_click(false));
    mouse.shift = MOD_ALT;
    EXPECT_FALSE(term_wait_click(true));
    // Zero waits show that the call returned without sleeping in the host until the time ran out.
    EXPECT_EQ(mouse.waits, 0);
    host = &test_host;
}

TEST_F(InputTest, HeldButtonIsNotAClick) {
    live_mouse.x = 4;
    live_mouse.y = 8;
    live_mouse.buttons = 1;
    term_poll_mouse();
    // Nothing changes live_mouse here, so the button never comes up and the wait ends as not
    // released.
    EXPECT_TRUE(term_wait_click(false));
}

}  // namespace
