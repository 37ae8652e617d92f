// Start-up: configuration, the two passes over the command line, the screen,
// the files, then the main loop until no buffer is left.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/text_window.h"
#include "files/file_manager.h"
#include "files/load_file.h"
#include "files/load_pass.h"
#include "loop/key_reader.h"
#include "loop/keymap.h"
#include "loop/loop_state.h"
#include "model/buffer.h"
#include "term/host.h"
#include "term/screen.h"
#include "tools/tools_menu.h"
#include "ui/prompts.h"
#include "util/text.h"

namespace {

void copy_text(char* field, size_t size, const char* text) {
    std::strncpy(field, text, size - 1);
    field[size - 1] = 0;
}

// The running executable; when the kernel cannot say, argument 0, looked up
// along PATH when it names no directory.
void find_program_path(const char* argument0) {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0 && length <= MAX_PATH_LEN) {
        path[length] = 0;
        program_path = path;
        return;
    }
    program_path = argument0 ? argument0 : "";
    if (program_path.size() > MAX_PATH_LEN) program_path.resize(MAX_PATH_LEN);
    if (!argument0 || std::strchr(argument0, '/')) return;
    char found[MAX_PATH_LEN + 1] = {};
    if (search_path(found, argument0, nullptr, "PATH") || search_path(found, argument0, "exe", "PATH"))
        program_path = found;
}

void report_startup_problem(const char* text) {
    if (screen.exists)
        startup_error(text);
    else
        message_box("%s", text);
}

// A number from the command line as an int: one beyond the int range stays
// beyond every limit instead of wrapping into it.
int int_option(long value) { return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)); }

// The -t option: the current buffer's language keeps its own tab size when it
// has one. False for a size outside 1 ... 79.
bool set_tab_size(int size) {
    Buffer* buffer = current_buffer();
    if (buffer && buffer->syntax && buffer->syntax->tabsize > 0)
        buffer->syntax->tabsize = size;
    else
        TabSize = size;
    return size >= 1 && size <= 79;
}

bool starts_nocase(const char* text, const char* prefix) {
    return compare_nocase_n(text, prefix, std::strlen(prefix)) == 0;
}

// "+N": go to line N, as -gN does (the form $EDITOR callers use).
bool is_line_option(const char* arg) {
    if (arg[0] != '+' || !arg[1]) return false;
    for (const char* p = arg + 1; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

enum class PassOne { go_on, usage, bad_tab_size };

PassOne first_pass(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9') {
            // The window size options land here too; only a height the
            // configuration can store again is kept.
            long height = parse_number(arg + 1);
            if (height >= 0 && height <= 150) ScreenHeight = static_cast<int>(height);
        } else if (starts_nocase(arg, "-g")) {
            start_line = int_option(parse_number(arg + 2));
        } else if (is_line_option(arg)) {
            start_line = int_option(parse_number(arg + 1));
        } else if (starts_nocase(arg, "-s")) {
            std::strcpy(syntax_fallback_name, "default.");
            std::strncat(syntax_fallback_name, arg + 2, sizeof syntax_fallback_name - 1 - 8);
        } else if (arg[0] == '?') {
            copy_text(browse_text, sizeof browse_text, arg + 1);
        } else if (starts_nocase(arg, "-t")) {
            if (!set_tab_size(int_option(parse_number(arg + 2)))) return PassOne::bad_tab_size;
        } else if (std::strncmp(arg, "-?", 2) == 0) {
            return PassOne::usage;
        }
    }
    return PassOne::go_on;
}

void second_pass(int argc, char** argv) {
    static const struct {
        const char* option;
        uint32_t flag;
    } flag_options[] = {
        {"-a", OPEN_TEXT}, {"-b", OPEN_BINARY},     {"-e", OPEN_ERRORS},   {"-f", OPEN_FOLD},
        {"-h", OPEN_HEX},  {"-i", OPEN_AUTOINDENT}, {"-r", OPEN_READONLY}, {"-w", OPEN_WRAP},
    };
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (is_line_option(arg)) continue;
        if (std::strcmp(arg, "-") == 0) {
            int error = load_file("untitled", open_flags | OPEN_STANDARD_INPUT);
            open_flags = 0;
            if (error > 0) alert(error_text_for(error));
            if (error == ENOMEM) break;
            continue;
        }
        if (arg[0] == '-') {
            bool matched = false;
            for (const auto& option : flag_options)
                if (compare_nocase(arg, option.option) == 0) {
                    open_flags |= option.flag;
                    matched = true;
                }
            if (!matched && (arg[1] == 'w' || arg[1] == 'W')) {
                long column = parse_number(arg + 2);
                // Only a column that vux.cfg can hold, so that Save config stays readable.
                if (column > 0 && column <= 256) {
                    open_flags |= OPEN_WRAP;
                    WrapColumn = static_cast<int>(column);
                }
            }
            continue;
        }
        if (arg[0] == '?') continue;
        errno = 0;
        int error = open_file(arg, open_flags | OPEN_IN_STEPS);
        open_flags = 0;
        Buffer* buffer = current_buffer();
        if (error == ENOMEM || errno == ENOMEM || (buffer && (buffer->flags & BUF_TRUNCATED))) break;
    }
}

}  // namespace

int editor_main(int argc, char** argv) {
    reset_loop_state();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    find_program_path(argc > 0 ? argv[0] : nullptr);

    if (!load_config()) return 1;
    build_tools_menu();

    switch (first_pass(argc, argv)) {
    case PassOne::usage:
        message_box("%s", usage_text());
        release_all();
        return 0;
    case PassOne::bad_tab_size:
        report_startup_problem("Illegal tab size");
        release_all();
        return -1;
    case PassOne::go_on:
        break;
    }

    errno = 0;
    read_banner();
    if (!term_open(ScreenHeight) || !display_setup()) {
        startup_error(nullptr);
        exit_status = 1;
    } else {
        second_pass(argc, argv);
        if (buffer_count == 0) {
            int saved = errno;
            errno = 0;
            open_file("untitled", 0);
            errno = saved;
        }
        get_kill_buffer();
        if (buffer_count > 0) main_loop(start_line, browse_text);
    }

    release_all();
    display_release();
    term_close();
    return exit_status;
}

void release_all() {
    abandon_load_pass();
    free_all_buffers();
    free_keymap();
    free_syntax_defs();
    stop_automation();
}
