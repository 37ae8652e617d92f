#include "term/headless/headless_host.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "files/emergency_save.h"
#include "loop/loop_state.h"
#include "term/cp437.h"
#include "term/input.h"
#include "term/keys.h"
#include "term/screen.h"
#include "util/text.h"

namespace {

// A person does not click again within the double-click time by accident.
constexpr auto CLICK_GAP = std::chrono::milliseconds(300);
// Real waits after which a held state moves on even if the editor never looked at it.
constexpr int PATIENCE = 3;
// Polls for input with nothing drawn after which a held alt moves on all the same: a
// loop that only polls, like an alert waiting for any key, never reads alt, where a
// person's alt+letter would reach it as a key.
constexpr int IDLE_PATIENCE = 30;

bool is_press(const ScriptToken& t) {
    return t.action == ScriptAction::click || t.action == ScriptAction::rclick || t.action == ScriptAction::dclick ||
           t.action == ScriptAction::drag;
}

}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptToken> tokens, std::FILE* dump, bool dump_attrs)
    : tokens_(std::move(tokens)), dump_(dump), dump_attrs_(dump_attrs) {}

void HeadlessHost::move_pointer(int x, int y) {
    live_mouse.x = x;
    live_mouse.y = y;
}

int HeadlessHost::shift_state() {
    if (held_ & MOD_ALT) ++alt_seen_;
    return held_;
}

bool HeadlessHost::clipboard_put_text(const char* bytes, size_t length) {
    clipboard.assign(bytes, length);
    has_clipboard = true;
    return true;
}

bool HeadlessHost::clipboard_get_text(std::string& text) {
    if (!has_clipboard) return false;
    text = clipboard;
    return true;
}

void HeadlessHost::message_box(const char* text) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
}

// Each state of the script is held until the editor has looked at it: a held
// alt until the editor read the shift state twice and then polled the mouse
// (it noticed and opened the menu bar, whose wait polls; the mouse handler in
// the text also leaves on alt after two reads, but without a poll), a mouse state until it polled the mouse (twice while a button is
// down, so that loops waiting for a change see it), a shifted key until it was
// read. A real wait that keeps finding nothing to look at moves on anyway.
void HeadlessHost::feed(bool blocking) {
    switch (phase_) {
        case Phase::alt_held:
            if (!alt_noticed(alt_seen_, alt_polled_) && !(blocking && ++blocked_waits_ >= PATIENCE) &&
                !(!blocking && ++idle_polls_ >= IDLE_PATIENCE))
                return;
            if (current_.action == ScriptAction::alt) {
                held_ &= ~MOD_ALT;
                phase_ = Phase::idle;
                break;
            }
            term_push_key(current_.code, current_.modifiers);
            if (current_.shift) held_ |= MOD_SHIFT;
            phase_ = Phase::key_queued;
            return;
        case Phase::key_queued:
            if (queued_keys() > 0) return;
            held_ = 0;
            phase_ = Phase::idle;
            break;
        case Phase::mouse: {
            int needed = steps_[step_].buttons ? 2 : 1;
            if (polls_ < needed && !(blocking && ++blocked_waits_ >= PATIENCE)) return;
            advance_gesture();
            return;
        }
        case Phase::idle:
            break;
    }
    auto now = Clock::now();
    while (next_ < tokens_.size()) {
        if (now < wait_until_) return;
        if (is_press(tokens_[next_]) && now < quiet_until_) return;
        if (start_token(tokens_[next_++])) return;
    }
    if (phase_ == Phase::idle && now >= wait_until_) script_done();
}

// Keys go at once. The mouse and a held alt keep the usual steps: the
// editor's click and drag timing counts them.
int HeadlessHost::feed_due_ms() {
    if (phase_ == Phase::key_queued) return 0;
    if (phase_ != Phase::idle) return -1;
    if (next_ < tokens_.size()) {
        const ScriptToken& t = tokens_[next_];
        bool plain_key = t.action == ScriptAction::key && !t.hold_alt;
        if (!plain_key && t.action != ScriptAction::dump && t.action != ScriptAction::wait) return -1;
    }
    auto left = std::chrono::ceil<std::chrono::milliseconds>(wait_until_ - Clock::now()).count();
    return static_cast<int>(std::clamp<decltype(left)>(left, 0, 3600000));
}

// False when the token needs nothing from the editor, so the next one may follow at once.
bool HeadlessHost::start_token(const ScriptToken& t) {
    switch (t.action) {
        case ScriptAction::dump:
            write_dump();
            return false;
        case ScriptAction::wait:
            wait_until_ = Clock::now() + std::chrono::milliseconds(t.ms);
            return true;
        case ScriptAction::alt:
        case ScriptAction::key:
            if (t.action == ScriptAction::alt || t.hold_alt) {
                current_ = t;
                held_ |= MOD_ALT;
                alt_seen_ = 0;
                alt_polled_ = false;
                blocked_waits_ = 0;
                idle_polls_ = 0;
                phase_ = Phase::alt_held;
                term_wake_editor();
                return true;
            }
            term_push_key(t.code, t.modifiers);
            if (t.shift) {
                held_ |= MOD_SHIFT;
                phase_ = Phase::key_queued;
            }
            return true;
        default:
            start_gesture(t);
            return true;
    }
}

void HeadlessHost::start_gesture(const ScriptToken& t) {
    steps_.clear();
    switch (t.action) {
        case ScriptAction::click:
            steps_ = {{t.col, t.row, 1}, {t.col, t.row, 0}};
            break;
        case ScriptAction::rclick:
            steps_ = {{t.col, t.row, 2}, {t.col, t.row, 0}};
            break;
        case ScriptAction::dclick:
            steps_ = {{t.col, t.row, 1}, {t.col, t.row, 0}, {t.col, t.row, 1}, {t.col, t.row, 0}};
            break;
        case ScriptAction::drag: {
            // Through a cell between the ends, so the editor sees the pointer move
            // on after it noticed the drag.
            steps_.push_back({t.col, t.row, 1});
            MouseStep middle{(t.col + t.col2) / 2, (t.row + t.row2) / 2, 1};
            bool at_start = middle.col == t.col && middle.row == t.row;
            bool at_end = middle.col == t.col2 && middle.row == t.row2;
            if (!at_start && !at_end) steps_.push_back(middle);
            if (t.col2 != t.col || t.row2 != t.row) steps_.push_back({t.col2, t.row2, 1});
            steps_.push_back({t.col2, t.row2, 0});
            break;
        }
        case ScriptAction::wheelup:
        case ScriptAction::wheeldown:
            steps_ = {{t.col, t.row, live_mouse.buttons.load(), t.action == ScriptAction::wheelup ? 1 : -1}};
            break;
        default:
            steps_ = {{t.col, t.row, live_mouse.buttons.load()}};
            break;
    }
    step_ = 0;
    phase_ = Phase::mouse;
    apply_step();
}

void HeadlessHost::apply_step() {
    const MouseStep& s = steps_[step_];
    live_mouse.x = s.col * CELL_WIDTH + CELL_WIDTH / 2;
    live_mouse.y = s.row * CELL_HEIGHT + CELL_HEIGHT / 2;
    live_mouse.buttons = s.buttons;
    if (s.wheel) live_mouse.wheel.fetch_add(s.wheel);
    polls_ = 0;
    blocked_waits_ = 0;
    term_wake_editor();
}

void HeadlessHost::advance_gesture() {
    if (step_ + 1 < steps_.size()) {
        ++step_;
        apply_step();
        return;
    }
    phase_ = Phase::idle;
    if (steps_.size() > 1 && steps_.back().buttons == 0) quiet_until_ = Clock::now() + CLICK_GAP;
}

void HeadlessHost::mouse_polled() {
    if (phase_ == Phase::alt_held && alt_seen_ >= 2) alt_polled_ = true;
    if (phase_ != Phase::mouse) return;
    ++polls_;
    if (polls_ >= (steps_[step_].buttons ? 2 : 1)) advance_gesture();
}

std::string HeadlessHost::grid_text(bool with_attrs) {
    std::lock_guard lock(screen_lock);
    std::string out;
    int width = screen.width, height = screen.height;
    auto cell = [&](int col, int row) {
        if (!screen.exists || row >= static_cast<int>(screen.rows.size()) ||
            col >= static_cast<int>(screen.rows[row].size()))
            return Cell{' ', 0};
        return screen.rows[row][col];
    };
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) append_cell_glyph(out, cell(col, row).ch);
        out += '\n';
    }
    if (with_attrs) {
        static const char hex[] = "0123456789abcdef";
        for (int row = 0; row < height; ++row) {
            for (int col = 0; col < width; ++col) {
                Attr a = cell(col, row).attr;
                out += hex[a >> 4];
                out += hex[a & 15];
            }
            out += '\n';
        }
    }
    return out;
}

void HeadlessHost::write_dump() {
    std::FILE* out = dump_ ? dump_ : stdout;
    std::string text = "--\n" + grid_text(dump_attrs_);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

void HeadlessHost::script_done() {
    if (dump_) write_dump();
    std::exit(SCRIPT_DONE);
}

namespace {

bool read_script(const char* name, std::string& text) {
    if (std::strcmp(name, "-") == 0) {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

// -<w>x<h> sets the grid size as a window's size option would; the argument stays for the editor.
void take_size_option(const char* arg) {
    if (arg[0] != '-' || !(std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '-')) return;
    const char* mark = std::strpbrk(arg + 1, "x+");
    if (!mark || *mark != 'x') return;
    long cols = std::clamp(parse_number(arg + 1), 8L, 256L);
    long rows = std::clamp(parse_number(mark + 1), 8L, 256L);
    term_set_initial_size(static_cast<int>(cols), static_cast<int>(rows));
}

int usage_error(const char* text) {
    std::fprintf(stderr, "vux: %s\n", text);
    return 2;
}

}  // namespace

int run_headless_host(int argc, char** argv) {
    std::vector<char*> args;
    args.push_back(argc > 0 ? argv[0] : const_cast<char*>("vux"));
    const char* keys_name = nullptr;
    const char* dump_name = nullptr;
    bool dump_attrs = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--headless") == 0) continue;
        if (std::strcmp(arg, "--dump-attrs") == 0) {
            dump_attrs = true;
        } else if (std::strcmp(arg, "--keys") == 0 || std::strcmp(arg, "--dump") == 0) {
            if (i + 1 >= argc) return usage_error(arg[2] == 'k' ? "--keys needs a file" : "--dump needs a file");
            (arg[2] == 'k' ? keys_name : dump_name) = argv[++i];
        } else {
            take_size_option(arg);
            args.push_back(argv[i]);
        }
    }

    std::vector<ScriptToken> tokens;
    if (keys_name) {
        std::string text;
        if (!read_script(keys_name, text)) {
            std::fprintf(stderr, "vux: %s: %s\n", keys_name, std::strerror(errno));
            return 2;
        }
        KeyScript script = parse_key_script(text);
        if (!script.ok()) {
            std::fprintf(stderr, "vux: %s:%d:%d: %s\n", keys_name, script.line, script.column, script.error.c_str());
            return 2;
        }
        tokens = std::move(script.tokens);
    }
    std::FILE* dump = nullptr;
    if (dump_name) {
        dump = std::fopen(dump_name, "wb");
        if (!dump) {
            std::fprintf(stderr, "vux: %s: %s\n", dump_name, std::strerror(errno));
            return 2;
        }
    }

    HeadlessHost headless(std::move(tokens), dump, dump_attrs);
    host = &headless;
    install_ending_signal_handlers();  // a killed scripted run keeps its changes too
    int argn = static_cast<int>(args.size());
    args.push_back(nullptr);
    int status = editor_main(argn, args.data());
    host = nullptr;
    if (dump) std::fclose(dump);
    return status;
}
