// Entry point: chooses a host and runs the editor in it.
//
// Each host is a function that runs the editor and returns its exit status.
// A host that is built provides, in its own header:
//   window   term/sdl/sdl_host.h:   bool window_available();   int run_window_host(int, char**);
//   terminal term/tty/tty_host.h:   bool terminal_available(); int run_terminal_host(int, char**);
//   headless term/headless/headless_host.h: int run_headless_host(int, char**);
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "loop/loop_state.h"
#include "term/headless/headless_host.h"
#include "term/tty/tty_host.h"
#define VUX_TERMINAL_HOST 1

// The build defines VUX_HAVE_SDL when it compiles the window host.
#ifdef VUX_HAVE_SDL
#include "term/sdl/sdl_host.h"
#define VUX_WINDOW_HOST 1
#endif

namespace {

enum class HostKind { automatic, window, terminal, headless };

struct HostEntry {
    const char* name;
    bool (*available)();  // null: not built
    int (*run)(int, char**);
};

#ifdef VUX_WINDOW_HOST
const HostEntry window_host = {"window", window_available, run_window_host};
#else
const HostEntry window_host = {"window", nullptr, nullptr};
#endif
#ifdef VUX_TERMINAL_HOST
const HostEntry terminal_host = {"terminal", terminal_available, run_terminal_host};
#else
const HostEntry terminal_host = {"terminal", nullptr, nullptr};
#endif

bool built(const HostEntry& entry) { return entry.run != nullptr; }
bool usable(const HostEntry& entry) { return built(entry) && entry.available(); }

bool have_display() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int no_such_host(const char* name) {
    std::fprintf(stderr, "vux: this build has no %s host\n", name);
    return 1;
}

int run_forced(const HostEntry& entry, int argc, char** argv) {
    if (!built(entry)) return no_such_host(entry.name);
    return entry.run(argc, argv);
}

// The usage text of the command loop, without its leading newlines, on stdout.
int print_usage() {
    const char* text = usage_text();
    while (*text == '\n') ++text;
    std::fputs(text, stdout);
    return 0;
}

bool is_help(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strncmp(arg, "-?", 2) == 0; }

}  // namespace

int main(int argc, char** argv) {
    HostKind kind = HostKind::automatic;
    bool help = false;
    // The host options are the entry point's; the headless host takes its own options itself.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        char* arg = argv[i];
        if (i > 0 && std::strcmp(arg, "--window") == 0) {
            kind = HostKind::window;
            continue;
        }
        if (i > 0 && std::strcmp(arg, "--term") == 0) {
            kind = HostKind::terminal;
            continue;
        }
        if (i > 0 && std::strcmp(arg, "--headless") == 0) kind = HostKind::headless;
        if (i > 0 && is_help(arg)) {
            help = true;
            // The command loop knows -? only.
            if (std::strcmp(arg, "--help") == 0) arg = const_cast<char*>("-?");
        }
        args.push_back(arg);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    char** list = args.data();

    bool window = kind == HostKind::window || (kind == HostKind::automatic && have_display() && usable(window_host));
    if (help && !window) return print_usage();

    switch (kind) {
        case HostKind::headless: return run_headless_host(count, list);
        case HostKind::window: return run_forced(window_host, count, list);
        case HostKind::terminal: return run_forced(terminal_host, count, list);
        case HostKind::automatic: break;
    }
    if (window) return window_host.run(count, list);
    if (usable(terminal_host)) return terminal_host.run(count, list);
    std::fputs("vux: no display and no terminal\n", stderr);
    return 1;
}
