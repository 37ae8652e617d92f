// Waiting for input: the background scan that brings the lines' comment states
// up to date, the check for files changed by other programs, the screensaver.
#include <algorithm>

#include "config/config.h"
#include "display/display_state.h"
#include "display/highlight.h"
#include "display/message_line.h"
#include "display/text_window.h"
#include "edit/folding.h"
#include "files/load_pass.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"

namespace {

// Lines scanned between two looks at the input queue.
constexpr int SCAN_STEP = 4096;
// Visible lines folded between two looks at the input queue.
constexpr long FOLD_STEP = 16384;
// The scan of the lines off the window waits this long after a command.
constexpr long PASS_DELAY_MS = 250;
// Files changed by other programs are looked for once a minute.
constexpr long FILE_CHECK_MS = 61000;

// The lines' texts and links (line_generation, line_links_version) as the last
// whole pass over every buffer left them: while they stay so, no state off the
// window can have changed, and moving about a big file does not walk it again.
bool pass_ended = false;
unsigned long passed_generation = 0;
uint64_t passed_links = 0;

bool pass_wanted() {
    return !pass_ended || passed_generation != line_generation || passed_links != line_links_version;
}

int start_state(Line* top) {
    Line* before = top ? line_before(top) : nullptr;
    return before && before->end_state > 0 ? before->end_state : 0;
}

// A redraw of the idle work is no command: a message waiting for the next one stays.
void background_redraw() {
    if (message_until_command) message_mode = 1;
    redraw_screen();
}

}  // namespace

void idle_wait() {
    Buffer* current = current_buffer();
    if (!current) return;
    long spell_start = term_clock();

    // The scan runs from the top of the window until the states below the
    // window agree again with what they were (what a command changed on the
    // screen is shown at once); the rest of the pass, to the end of the current
    // buffer and then once over every buffer, waits until no command has come
    // for PASS_DELAY_MS, so that typing and held keys do not walk the whole
    // file after every key. The states change only with the text, and each
    // command starts a new wait; once a pass has been over every buffer, it
    // is walked again only after lines changed (pass_wanted).
    Buffer* scanning = current;
    int scanning_index = -1;
    Line* scan = current->top_line;
    int state = start_state(scan);
    Line* target = current->top_line;
    for (int steps = window_end() + 1; steps > 0 && target; --steps) target = target->display_next();
    bool states_changed = false;
    bool below_window = false;  // the scan has passed the window's last line
    bool window_done = false;   // ... and found the states below it as they were
    long pass_due = spell_start + PASS_DELAY_MS;

    while (!input_queued()) {
        if (term_mouse_changed() || (term_shift_state() & MOD_ALT) || screen.resize != ResizeState::none) return;

        // The rest of a big file first, then its fold pass: the scroll bar and
        // the counts change when each ends.
        if (load_pass_pending()) {
            continue_load_pass();
            if (current != current_buffer()) {  // the reading failed and took its buffer
                redraw_screen();
                return;
            }
            if (!load_pass_pending() && !current->fold_pass) background_redraw();
            continue;
        }
        if (current->fold_pass) {
            continue_fold_pass(FOLD_STEP);
            if (!current->fold_pass) background_redraw();
            continue;
        }

        long now = term_clock();
        long check_due = last_file_check + FILE_CHECK_MS;
        if (now >= check_due) {
            last_file_check = now;
            if (check_changed_files()) {
                redraw_screen();
                return;
            }
            check_due = now + FILE_CHECK_MS;
        }
        long saver_due = ScreenSave > 0 ? spell_start + ScreenSave * 60000L : -1;
        if (saver_due >= 0 && now >= saver_due) {
            run_screensaver();
            reset_all_rows();
            redraw_screen();
            return;
        }

        const bool passing = scanning_index < buffer_count && pass_wanted();
        if (window_done && (!passing || now < pass_due)) {
            // Nothing to do until a timer is due or input comes.
            long due = saver_due >= 0 ? std::min(check_due, saver_due) : check_due;
            if (passing) due = std::min(due, pass_due);
            wait_input_event(static_cast<int>(std::min(due - now, 3600000L)));
            continue;
        }
        for (int lines = 0; lines < SCAN_STEP; ++lines) {
            if (!scan) {
                if (!window_done) {  // the window reaches the end of the buffer
                    window_done = true;
                    break;
                }
                if (++scanning_index >= buffer_count) {
                    pass_ended = true;
                    passed_generation = line_generation;
                    passed_links = line_links_version;
                    break;
                }
                scanning = buffers[scanning_index];
                scan = scanning->first_line;
                state = 0;
            }
            bool changed = scan_line(scan, state, scanning->syntax);
            if (changed && scanning == current) states_changed = true;
            scan = scan->next();
            if (scanning == current && scan == target) {
                below_window = true;
                if (states_changed) {
                    states_changed = false;
                    mark_all_rows();
                    background_redraw();
                }
            }
            if (!window_done && below_window && !changed && scan != target) {
                window_done = true;
                break;
            }
        }
    }
}
