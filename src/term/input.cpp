// Keyboard, mouse and timer input: the host produces, the editor thread consumes.
#include "term/input.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "display/message_line.h"
#include "loop/key_reader.h"
#include "loop/loop_state.h"
#include "term/host.h"
#include "term/screen.h"

LiveMouse live_mouse;
int mouse_column = -1, mouse_row = -1, mouse_buttons = 0, mouse_scale = 1;
int mouse_wheel = 0;
bool mouse_middle = false;

namespace {

// The key queue: one producer (the host), one consumer (the editor), no lock.
constexpr unsigned QUEUE_SIZE = 256;
RawKey queue[QUEUE_SIZE];
std::atomic<unsigned> write_index{0}, read_index{0};

// The input event (manual reset), and a wake-up that carries no key.
std::mutex event_mutex;
std::condition_variable event_cv;
bool input_event = false;
bool wake_pending = false;
// The editor is in the host's read_input: a push from another thread interrupts it.
bool editor_reading = false;

int last_column = -1, last_row = -1;

bool clock_started = false;
std::chrono::steady_clock::time_point clock_origin;

// Screen changes seen by the previous empty poll; a second empty poll with no
// drawing in between means the editor has settled. ~0 after a key or mouse action.
constexpr unsigned long UNSETTLED = ~0UL;

// The longest wait while the host holds input back for the editor's waits.
constexpr int FEED_STEP_MS = 100;
// A polling loop's wait while the host holds input back for its polls.
constexpr int FEED_POLL_MS = 10;
unsigned long changes_at_empty_poll = UNSETTLED;
int last_key_held = 0;

bool queue_empty() {
    return read_index.load(std::memory_order_relaxed) == write_index.load(std::memory_order_acquire);
}

// Waits up to ms (without end when negative) for a key or a wake-up; does not
// ask the host for input.
bool wait_event(int ms) {
    std::unique_lock lock(event_mutex);
    if (!queue_empty()) return true;
    // Set by an event whose key was taken meanwhile: waiting on it would spin.
    input_event = false;
    auto woken = [] { return input_event || wake_pending; };
    if (!wake_pending) {
        if (host && host->reads_on_editor_thread()) {
            editor_reading = true;
            lock.unlock();
            host->read_input(ms);
            lock.lock();
            editor_reading = false;
        } else if (ms < 0) {
            event_cv.wait(lock, woken);
        } else {
            event_cv.wait_for(lock, std::chrono::milliseconds(ms), woken);
        }
    }
    wake_pending = false;
    return !queue_empty();
}

// A look at the input without waiting: a host that reads on the editor thread
// reads what has come (keys, and the mouse and modifiers that loops follow).
void look_for_input() {
    if (host && host->reads_on_editor_thread()) host->read_input(0);
}

// The wait while the host holds input back: until its input is due, at most usual_ms.
int feed_step(int usual_ms) {
    int due = host->feed_due_ms();
    return due < 0 ? usual_ms : std::min(due, usual_ms);
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); }

int cell_width() { return host && host->cell_width() > 0 ? host->cell_width() : 1; }
int cell_height() { return host && host->cell_height() > 0 ? host->cell_height() : 1; }

void pointer_cell(int& column, int& row) {
    column = live_mouse.x.load() / cell_width();
    row = live_mouse.y.load() * mouse_scale / cell_height();
}

// wait_ms: how long a polling loop waits for input first (-1 until something
// happens: a key, or the host's wake-up for the mouse, a modifier, a resize).
// may_feed: a loop that keeps polling with nothing drawn lets the host feed
// (flushing never eats a fed key).
bool key_ready(int wait_ms, bool may_feed, bool send_frame = true) {
    if (screen.exists && send_frame) term_refresh();
    bool automated = macro_playing() || repeat_count != 0 || busy;
    // Keys typed during automated work are read too: they may stop it.
    if (automated || wait_ms == 0) look_for_input();
    if (!automated && queue_empty()) {
        // A host that feeds input at the editor's waits (a script, a terminal's
        // held-back key) is polled every FEED_POLL_MS, as it counts the polls;
        // from any other the wait lasts until something comes. Without a host
        // nothing can.
        if (wait_ms != 0 && host) {
            int step = host->feeds_on_wait() ? feed_step(FEED_POLL_MS) : -1;
            wait_event(step >= 0 && (wait_ms < 0 || wait_ms > step) ? step : wait_ms);
        }
        if (may_feed && queue_empty() && host) {
            if (changes_at_empty_poll == screen.changes) host->editor_idle();
            changes_at_empty_poll = screen.changes;
        }
    }
    if (queue_empty()) {
        screen.repaint_suppressed = false;
        return false;
    }
    return true;
}

struct TranslationRow {
    int code;
    int modifiers;  // -1: any
    KeyCode key;
};

constexpr int ANY = -1;

constexpr TranslationRow translation[] = {
    {0x01, ANY, 0x1E01}, {0x02, ANY, 0x3002}, {0x03, ANY, 0x2E03}, {0x04, ANY, 0x2004},
    {0x05, ANY, 0x1205}, {0x06, ANY, 0x2106}, {0x07, ANY, 0x2207}, {0x0B, ANY, 0x250B},
    {0x0C, ANY, 0x260C}, {0x0E, ANY, 0x310E}, {0x0F, ANY, 0x180F}, {0x10, ANY, 0x320D},
    {0x11, ANY, 0x1011}, {0x12, ANY, 0x1312}, {0x13, ANY, 0x1F13}, {0x14, ANY, 0x1414},
    {0x15, ANY, 0x1615}, {0x16, ANY, 0x2F16}, {0x17, ANY, 0x1117}, {0x18, ANY, 0x2D18},
    {0x19, ANY, 0x1519}, {0x1A, ANY, 0x2C1A}, {0x1B, ANY, 0x011B}, {0x08, ANY, 0x0E08},
    {0x09, ANY, 0x0F09}, {0x1D, ANY, 0x1A1B}, {0x7F, ANY, 0x0E7F},
    {0x8026, MOD_CTRL, 0x4A2D}, {0x8026, ANY, 0x4800},
    {0x8028, MOD_CTRL, 0x4E2B}, {0x8028, ANY, 0x5000},
    {0x8027, MOD_CTRL, 0x7400}, {0x8027, ANY, 0x4D00},
    {0x8025, MOD_CTRL, 0x7300}, {0x8025, ANY, 0x4B00},
    {0x802E, ANY, 0x5300},
    {0x802D, MOD_CTRL, 0x1709}, {0x802D, ANY, 0x5200},
    {0x8024, MOD_CTRL, 0x7700}, {0x8024, ANY, 0x4700},
    {0x8023, MOD_CTRL, 0x7500}, {0x8023, ANY, 0x4F00},
    {0x8021, ANY, 0x4900},
    {0x8022, ANY, 0x5100},
    {0x800D, MOD_CTRL, 0x1C0A}, {0x800D, ANY, 0x1C0D},
    {0x8070, MOD_CTRL, 0x5E00}, {0x8070, ANY, 0x3B00},
    {0x8071, MOD_CTRL, 0x5F00}, {0x8071, ANY, 0x3C00},
    {0x8072, MOD_CTRL, 0x6000}, {0x8072, ANY, 0x3D00},
    {0x8073, MOD_CTRL, 0x6100}, {0x8073, ANY, 0x3E00},
    {0x8074, MOD_CTRL, 0x6200}, {0x8074, ANY, 0x3F00},
    {0x8075, MOD_CTRL, 0x6300}, {0x8075, ANY, 0x4000},
    {0x8076, MOD_CTRL, 0x6400}, {0x8076, ANY, 0x4100},
    {0x8077, MOD_CTRL, 0x6500}, {0x8077, ANY, 0x4200},
    {0x8078, MOD_CTRL, 0x6600}, {0x8078, ANY, 0x4300},
    {0x8079, MOD_CTRL, 0x6700}, {0x8079, ANY, 0x4400},
};


// A typed character (a byte from space to 0xFF but DEL, or a code point) is its
// own key code: only control bytes, DEL and special keys have rows.
constexpr bool translated(int code) { return code < 0x20 || code == 0x7F || code >= KEY_SPECIAL; }
static_assert(std::all_of(std::begin(translation), std::end(translation),
                          [](const TranslationRow& row) { return translated(row.code); }),
              "every row is for a code that translate_key looks up");

}  // namespace

void term_push_key(int code, int modifiers, int held) {
    unsigned w = write_index.load(std::memory_order_relaxed);
    unsigned next = (w + 1) % QUEUE_SIZE;
    if (next != read_index.load(std::memory_order_acquire)) {
        queue[w] = RawKey{code, modifiers, held};
        write_index.store(next, std::memory_order_release);
    }
    bool interrupt;
    {
        std::lock_guard lock(event_mutex);
        input_event = true;
        interrupt = editor_reading;
    }
    event_cv.notify_all();
    if (interrupt) host->interrupt_read();
}

void term_wake_editor() {
    bool interrupt;
    {
        std::lock_guard lock(event_mutex);
        wake_pending = true;
        interrupt = editor_reading;
    }
    event_cv.notify_all();
    if (interrupt) host->interrupt_read();
}

int term_key_room() { return static_cast<int>(QUEUE_SIZE - 1) - queued_keys(); }

int queued_keys() {
    return static_cast<int>((write_index.load(std::memory_order_acquire) - read_index.load(std::memory_order_relaxed)) %
                            QUEUE_SIZE);
}

KeyCode translate_key(int code, int modifiers) {
    if (!translated(code)) return code;
    for (const TranslationRow& row : translation)
        if (row.code == code && (row.modifiers == ANY || row.modifiers == modifiers)) return row.key;
    return code;
}

bool wait_input_event(int ms) {
    if (!queue_empty()) return true;
    if (host) host->editor_waiting();
    // Input held back by the host comes at the editor's waits: short ones then.
    int step = host && host->feeds_on_wait() ? feed_step(FEED_STEP_MS) : -1;
    if (step >= 0 && (ms < 0 || ms > step)) ms = step;
    return wait_event(ms);
}

KeyCode term_get_key() {
    if (screen.exists) term_refresh();
    while (queue_empty()) {
        screen.repaint_suppressed = false;
        wait_input_event(-1);
    }
    unsigned r = read_index.load(std::memory_order_relaxed);
    RawKey event = queue[r];
    read_index.store((r + 1) % QUEUE_SIZE, std::memory_order_release);
    if (queue_empty()) {
        // Cleared under the lock that push sets it under, then checked again,
        // so a key pushed meanwhile keeps the event set.
        std::lock_guard lock(event_mutex);
        if (queue_empty()) input_event = false;
    }
    changes_at_empty_poll = UNSETTLED;
    last_key_held = event.held;
    return translate_key(event.code, event.modifiers);
}

bool term_key_ready(int within_ms) { return key_ready(within_ms, true); }

bool term_key_queued(bool send_frame) { return key_ready(0, true, send_frame); }

// The hosts hand over every key already received at once: nothing is waited for.
void term_flush_keys() {
    while (key_ready(0, false)) term_get_key();
}

int term_key_held() { return last_key_held; }

int term_shift_state() { return host ? host->shift_state() : 0; }

bool term_poll_mouse() {
    term_refresh();
    // A loop that follows the buttons may poll without waiting in between.
    look_for_input();
    mouse_buttons = live_mouse.buttons.load() | live_mouse.pressed.exchange(0);
    mouse_wheel = live_mouse.wheel.exchange(0);
    mouse_middle = live_mouse.middle.exchange(0) > 0;
    int column, row;
    pointer_cell(column, row);
    bool changed =
        column != last_column || row != last_row || mouse_buttons != 0 || mouse_wheel != 0 || mouse_middle;
    last_column = column;
    last_row = row;
    if (macro_recording()) {
        if (changed) show_message_text("Can't record mouse actions in a macro", 0);
        mouse_buttons = 0;
        mouse_wheel = 0;
        mouse_middle = false;
        changed = false;
    } else {
        mouse_column = column;
        mouse_row = row;
    }
    if (changed) changes_at_empty_poll = UNSETTLED;
    if (host) host->mouse_polled();
    return changed;
}

bool term_mouse_changed(int* column, int* row) {
    int c, r;
    pointer_cell(c, r);
    if (column) *column = c;
    if (row) *row = r;
    int buttons = live_mouse.buttons.load() | live_mouse.pressed.load();
    if (live_mouse.wheel.load() != 0 || live_mouse.middle.load() != 0) return true;
    return c != mouse_column || r != mouse_row || buttons != mouse_buttons || buttons != 0;
}

bool term_wait_click(bool want_press) {
    long start = term_clock();
    for (;;) {
        int column = mouse_column, row = mouse_row;
        term_poll_mouse();
        if (!want_press && (mouse_column != column || mouse_row != row)) return true;
        if (mouse_buttons & 1) {
            if (want_press) return true;
        } else if (!want_press) {
            return false;
        }
        long left = 250 - (term_clock() - start);
        if (left <= 0) return !want_press;
        // Keys do not end the timer; only the mouse matters here, and alt: an
        // alt+letter chord typed right after a click is for the menu bar, so the
        // host must not give up waiting for alt to be noticed and send the
        // letter as typed text meanwhile.
        if (want_press && (term_shift_state() & MOD_ALT)) return false;
        if (wait_input_event(static_cast<int>(left))) sleep_ms(1);
    }
}

void term_move_pointer(int col, int row) {
    int width = cell_width(), height = cell_height();
    int x = col * width + width / 2;
    int y = (row * height + mouse_scale / 2 + height / 2) / mouse_scale;
    if (host) host->move_pointer(x, y);
}

void term_set_mouse_scale(int n) {
    n = std::max(n, 1);
    mouse_row = mouse_row * n / mouse_scale;
    mouse_scale = n;
    if (host) host->show_pointer(n <= 1);
}

long term_clock() {
    auto now = std::chrono::steady_clock::now();
    if (!clock_started) {
        clock_started = true;
        clock_origin = now;
        return 0;
    }
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - clock_origin).count());
}

void term_delay(int ms) {
    long end = term_clock() + ms;
    term_refresh();
    for (long left = end - term_clock(); left > 0; left = end - term_clock()) {
        int step = static_cast<int>(left);
        // A queued key would end every wait at once; the delay runs on regardless.
        if (wait_input_event(step)) sleep_ms(step);
    }
}

void reset_input() {
    read_index.store(0);
    write_index.store(0);
    {
        std::lock_guard lock(event_mutex);
        input_event = false;
        wake_pending = false;
        editor_reading = false;
    }
    live_mouse.x = -256;
    live_mouse.y = -256;
    live_mouse.buttons = 0;
    live_mouse.pressed = 0;
    live_mouse.wheel = 0;
    live_mouse.middle = 0;
    mouse_wheel = 0;
    mouse_middle = false;
    mouse_column = mouse_row = -1;
    mouse_buttons = 0;
    mouse_scale = 1;
    last_column = last_row = -1;
    clock_started = false;
    changes_at_empty_poll = UNSETTLED;
}
