// Waiting for input: the background scan that brings the lines' comment states
// up to date, the check for files changed by other programs, the screensaver.
#include "config/config.h"
#include "display/display_state.h"
#include "display/highlight.h"
#include "display/text_window.h"
#include "loop/key_reader.h"
#include "model/buffer.h"
#include "term/input.h"
#include "term/screen.h"

namespace {

int start_state(Line* top) {
    Line* before = top ? line_before(top) : nullptr;
    return before && before->end_state > 0 ? before->end_state : 0;
}

}  // namespace

void idle_wait() {
    Buffer* current = current_buffer();
    if (!current) return;
    long spell_start = term_clock();

    Buffer* scanning = current;
    int scanning_index = 0;
    bool restarted = false;
    Line* scan = current->top_line;
    int state = start_state(scan);
    Line* target = current->top_line;
    for (int steps = window_end() + 1; steps > 0 && target; --steps) target = target->display_next();
    bool states_changed = false;

    while (!input_pending()) {
        if (term_mouse_changed() || (term_shift_state() & MOD_ALT) || screen.resize != ResizeState::none) return;
        wait_input_event(100);

        if (scan && scan_line(scan, state, scanning->syntax) && scanning == current) states_changed = true;

        long now = term_clock();
        if ((now - last_file_check) / 1000 > 60) {
            last_file_check = now;
            if (check_changed_files()) {
                redraw_screen();
                return;
            }
        }

        if (scan) scan = scan->next();
        if (scanning == current && states_changed && scan == target) {
            states_changed = false;
            mark_all_rows();
            redraw_screen();
        }
        if (!scan && buffer_count > 0) {
            if (!restarted) {
                restarted = true;
            } else {
                scanning_index = (scanning_index + 1) % buffer_count;
            }
            scanning = buffers[scanning_index];
            scan = scanning->first_line;
            state = 0;
        }

        if (ScreenSave > 0 && now - spell_start >= ScreenSave * 60000L) {
            run_screensaver();
            reset_all_rows();
            redraw_screen();
            return;
        }
    }
}
