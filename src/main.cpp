// Entry point: chooses a host and runs the editor in it.
//
// Each host is a function that runs the editor and returns its exit status.
// A host that is built provides, in its own header:
//   window   term/sdl/sdl_host.h:   bool window_available();   int run_window_host(int, char**);
//   terminal term/tty/tty_host.h:   bool terminal_available(); int run_terminal_host(int, char**);
//   headless term/headless/headless_host.h: int run_headless_host(int, char**);
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "loop/loop_state.h"
#include "term/headless/headless_host.h"
#include "term/tty/tty_host.h"
#define VUX_TERMINAL_HOST 1

// The window host is a module (VUX_WINDOW_MODULE) loaded when a window is
// wanted: beside the program in a build tree, else in VUX_MODULE_DIR.
#ifdef VUX_WINDOW_MODULE
#include <dlfcn.h>
#include <unistd.h>

#include <string>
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
struct WindowModule {
    bool (*available)() = nullptr;
    int (*run)(int, char**) = nullptr;
};

const WindowModule& window_module() {
    static WindowModule module = [] {
        WindowModule m;
        std::string beside;
        char self[4096];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) {
            self[n] = 0;
            beside = self;
            beside = beside.substr(0, beside.rfind('/') + 1) + VUX_WINDOW_MODULE;
        }
        void* handle = beside.empty() ? nullptr : dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = dlopen(VUX_MODULE_DIR "/" VUX_WINDOW_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return m;
        m.available = reinterpret_cast<bool (*)()>(dlsym(handle, "vux_window_available"));
        m.run = reinterpret_cast<int (*)(int, char**)>(dlsym(handle, "vux_run_window_host"));
        if (!m.available || !m.run) m = WindowModule{};
        return m;
    }();
    return module;
}

bool window_available() { return window_module().available && window_module().available(); }
int run_window_host(int argc, char** argv) {
    if (!window_module().run) {
        std::fputs("vux: the window host could not be loaded\n", stderr);
        return 1;
    }
    return window_module().run(argc, argv);
}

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

// The usage text of the command loop on stdout, its leading empty line too
// (only a message box leaves that out).
int print_usage() {
    std::fputs(usage_text(), stdout);
    return 0;
}

bool is_help(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strncmp(arg, "-?", 2) == 0; }

// Started from a terminal, as $EDITOR is: standard input (unless it is the text
// read as "-") and standard output are terminals.
bool started_in_terminal(bool reads_standard_input) { return (reads_standard_input || isatty(0)) && isatty(1); }

}  // namespace

int main(int argc, char** argv) {
    HostKind kind = HostKind::automatic;
    bool help = false, reads_standard_input = false;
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
        if (i > 0 && std::strcmp(arg, "--version") == 0) {
            std::fputs("vux " VUX_VERSION "\n", stdout);
            return 0;
        }
        if (i > 0 && std::strcmp(arg, "--headless") == 0) kind = HostKind::headless;
        if (i > 0 && std::strcmp(arg, "-") == 0) reads_standard_input = true;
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

    // A window only where one opens on a real display; started from a terminal
    // (as $EDITOR is) the terminal host, unless a window is asked for.
    const bool in_terminal = started_in_terminal(reads_standard_input) && usable(terminal_host);
    bool window = (kind == HostKind::window || (kind == HostKind::automatic && !in_terminal)) && have_display() &&
                  usable(window_host);
    if (help && !window) return print_usage();

    exit_follows_editor = true;
    switch (kind) {
        case HostKind::headless: return run_headless_host(count, list);
        case HostKind::window:
            if (!built(window_host)) return no_such_host(window_host.name);
            break;
        case HostKind::terminal: return run_forced(terminal_host, count, list);
        case HostKind::automatic: break;
    }
    if (window) return window_host.run(count, list);
    if (usable(terminal_host)) return terminal_host.run(count, list);
    std::fputs("vux: no display and no terminal\n", stderr);
    return 1;
}
