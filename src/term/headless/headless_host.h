// The headless host: keys from a script, the grid dumped as text. The same
// program as with a window, for tests and benchmarks.
#pragma once
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "term/headless/key_script.h"
#include "term/host.h"

class HeadlessHost : public Host {
public:
    static constexpr int CELL_WIDTH = 8, CELL_HEIGHT = 16;
    // Exit status when the script is used up while the editor waits for input.
    static constexpr int SCRIPT_DONE = 124;

    // dump: where dumps go (none: stdout for dump tokens, no final dump).
    HeadlessHost(std::vector<ScriptToken> tokens, std::FILE* dump, bool dump_attrs);

    void repaint() override {}
    void set_title(const char* text) override { title = text; }
    void show_pointer(bool shown) override { pointer_shown = shown; }
    void move_pointer(int x, int y) override;
    int cell_width() const override { return CELL_WIDTH; }
    int cell_height() const override { return CELL_HEIGHT; }
    int shift_state() override;
    void editor_waiting() override { feed(true); }
    void editor_idle() override { feed(false); }
    // The script's next step (or its end) is always due at some wait.
    bool feeds_on_wait() override { return true; }
    // At once, but for a pause the script asks for and the quiet time after a click.
    int feed_due_ms() override;
    void mouse_polled() override;
    bool clipboard_has_text() override { return has_clipboard; }
    bool clipboard_put_text(const char* bytes, size_t length) override;
    bool clipboard_get_text(std::string& text) override;
    void message_box(const char* text) override;

    // The grid as the dump shows it: H lines of W characters, then with attrs H lines of hex pairs.
    static std::string grid_text(bool with_attrs);

    // Called when the script is used up and the editor waits; exits by default.
    virtual void script_done();

    std::string title = "VUX";
    bool pointer_shown = true;
    std::string clipboard;
    bool has_clipboard = false;

private:
    using Clock = std::chrono::steady_clock;
    struct MouseStep {
        int col, row, buttons;
        int wheel = 0;  // notches turned at this step (positive: up)
    };
    enum class Phase { idle, alt_held, key_queued, mouse };

    void feed(bool blocking);
    bool start_token(const ScriptToken& t);
    void start_gesture(const ScriptToken& t);
    void apply_step();
    void advance_gesture();
    void write_dump();

    std::vector<ScriptToken> tokens_;
    size_t next_ = 0;
    std::FILE* dump_;
    bool dump_attrs_;

    Phase phase_ = Phase::idle;
    ScriptToken current_;
    int held_ = 0;          // shift-state bits reported
    int alt_seen_ = 0;      // queries that reported the held alt
    bool alt_polled_ = false;  // the mouse was polled while alt was held
    int blocked_waits_ = 0;  // real waits since the held state began
    int idle_polls_ = 0;     // polls for input without a wait since alt was held
    std::vector<MouseStep> steps_;
    size_t step_ = 0;
    int polls_ = 0;  // mouse polls since the current step
    Clock::time_point wait_until_{}, quiet_until_{};
};

// The entry point's headless branch: takes its own options, runs the editor.
int run_headless_host(int argc, char** argv);
