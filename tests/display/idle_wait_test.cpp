// The idle wait returns as soon as something needs the editor.
#include "../support/screen_fixture.h"
#include "display/text_window.h"
#include "term/input.h"

namespace {

class IdleWait : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        open_screen(20, 8);
        show({"one", "two", "three"});
        term_poll_mouse();  // the snapshot agrees with the pointer: no mouse change
    }
    // A key arrives at the given wait; the waits before it end at once.
    void key_at_wait(int n) {
        test_host.on_wait = [n](int wait) {
            if (wait >= n) {
                if (queued_keys() == 0) term_push_key('k', 0);
            } else {
                term_wake_editor();
            }
        };
    }
};

TEST_F(IdleWait, ReturnsWhenAKeyIsQueuedAndLeavesItThere) {
    key_at_wait(5);
    idle_wait();
    EXPECT_GE(test_host.waits, 5);
    EXPECT_EQ(queued_keys(), 1);
}

TEST_F(IdleWait, ReturnsAtOnceWhileAltIsHeld) {
    key_at_wait(20);
    test_host.shift = MOD_ALT;
    idle_wait();
    EXPECT_EQ(queued_keys(), 0);
    EXPECT_LT(test_host.waits, 20);
}

TEST_F(IdleWait, ReturnsWhenTheMouseMoves) {
    key_at_wait(20);
    live_mouse.x = 40;
    live_mouse.y = 40;
    idle_wait();
    EXPECT_EQ(queued_keys(), 0);
    EXPECT_LT(test_host.waits, 20);
}

TEST_F(IdleWait, ReturnsAtOnceWhenAResizeIsPending) {
    key_at_wait(20);
    term_request_resize(30, 10);
    idle_wait();
    EXPECT_EQ(queued_keys(), 0);
    EXPECT_LT(test_host.waits, 20);
}

}  // namespace
