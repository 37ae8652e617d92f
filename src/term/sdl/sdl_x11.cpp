/*
 * Does with Xlib what SDL leaves out: size hints, AltGr key events, error handlers and reading
 * selections as UTF-8. attach() comes first, as it stores SDL's display and window, which the size
 * hints, the owner query and the handler for a lost connection need. read_selection() instead
 * opens a connection for each call, where convert() requests the text and take_property() collects
 * it, whole or in parts. Xlib's error handlers hold for the whole process, so errors are told
 * apart by their display.
 */
#include "term/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "term/cp437.h"

namespace x11 {

namespace {

// SDL's connection, not owned here; null until attach() succeeds.
Display* display = nullptr;
Window window = 0;
void (*display_lost)() = nullptr;

int (*sdl_error_handler)(Display*, XErrorEvent*) = nullptr;

// vux's own connections (reading a selection, serving the primary one) meet
// windows that went away meanwhile; such errors are no reason to end, as
// Xlib's own handler would. The window's connection keeps SDL's handler.
int side_connection_error(Display* d, XErrorEvent* e) {
    if (d == display && sdl_error_handler) return sdl_error_handler(d, e);
    return 0;
}

// Xlib ends the process when this returns; vux saves its work first.
int io_error(Display*) {
    if (display_lost) display_lost();
    // Unlike exit, this runs no atexit handlers or static destructors, which might still use the
    // dead connection.
    _exit(1);
}

// The next event of d for which pick is true, waiting at most ms for each.
template <typename Pick>
bool next_event(Display* d, XEvent& event, int ms, Pick pick) {
    // One deadline for the whole call, so events that are passed over don't extend it. They are
    // discarded, which suits only a connection that nobody else reads.
    auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        while (XPending(d)) {
            XNextEvent(d, &event);
            if (pick(event)) return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
    }
}

// Appends the property's whole value and deletes it; false when it is missing.
bool take_property(Display* d, Window w, Atom property, std::string& out, Atom& type) {
    long offset = 0;
    for (;;) {
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, w, property, offset, 1 << 20, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) != Success)
            return false;
        if (type == None) {
            if (data) XFree(data);
            return false;
        }
        // Xlib delivers format 32 items as longs in memory, but 8-bit text as plain bytes.
        size_t bytes = count * static_cast<size_t>(format == 32 ? sizeof(long) : format / 8);
        if (data) {
            out.append(reinterpret_cast<const char*>(data), bytes);
            XFree(data);
        }
        // Offsets count units of 4 bytes: a full read of 8-bit text is 4194304 bytes and moves the
        // offset by 1048576.
        offset += static_cast<long>(bytes / 4);
        if (after == 0) break;
    }
    // Deleted only after the last read, since in an INCR transfer the deletion tells the owner to
    // send the next part.
    XDeleteProperty(d, w, property);
    return true;
}

std::string latin1_to_utf8(const std::string& text) {
    std::string out;
    // Each Latin-1 byte is the code point of the same number, so 0xE9 becomes U+00E9.
    for (unsigned char c : text) utf8_append(out, c);
    return out;
}

// How long a selection owner may keep vux waiting between two parts.
constexpr int PATIENCE_MS = 3000;

// Asks the owner for one target and waits for the answer. On false, text may hold the parts that
// came before the transfer stalled.
bool convert(Display* d, Window w, Atom selection, Atom target, std::string& text) {
    Atom property = XInternAtom(d, "VUX_SELECTION", False), incr = XInternAtom(d, "INCR", False);
    XConvertSelection(d, selection, target, property, w, CurrentTime);
    XEvent e;
    if (!next_event(d, e, PATIENCE_MS, [&](const XEvent& ev) { return ev.type == SelectionNotify; })) return false;
    if (e.xselection.property == None) return false;
    Atom type;
    std::string first;
    if (!take_property(d, w, property, first, type)) return false;
    // For INCR, the value just read was only an announcement, and taking it has already asked for
    // the first part.
    if (type != incr) {
        text = first;
        return true;
    }
    // INCR: the owner sends part after part, each when vux deleted the last; an empty part ends it.
    text.clear();
    for (;;) {
        bool got = next_event(d, e, PATIENCE_MS, [&](const XEvent& ev) {
            // Deletions made here are reported as well, so only new values count.
            return ev.type == PropertyNotify && ev.xproperty.atom == property && ev.xproperty.state == PropertyNewValue;
        });
        if (!got) return false;
        size_t before = text.size();
        if (!take_property(d, w, property, text, type)) return false;
        // take_property() appends, so an unchanged size means the empty last part.
        if (text.size() == before) return true;
    }
}

}  // namespace

bool attach(SDL_Window* sdl_window) {
    SDL_SysWMinfo info;
    // SDL reads the version to know which layout of the struct the caller was built with.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    // Call attach() once: a second call would get this same handler back as SDL's, and it would
    // forward errors to itself.
    sdl_error_handler = XSetErrorHandler(side_connection_error);
    return true;
}

void on_display_lost(void (*lost)()) {
    display_lost = lost;
    // Takes effect only after attach(); before it, the callback is stored but no handler is
    // installed.
    if (display) XSetIOErrorHandler(io_error);
}

void set_size_hints(int cell_w, int cell_h, int min_cols, int min_rows) {
    if (!display) return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long given = 0;
    // Starts from the hints already on the window, so that the other fields survive the rewrite.
    XGetWMNormalHints(display, window, hints, &given);
    hints->flags |= PResizeInc | PBaseSize | PMinSize;
    hints->width_inc = cell_w;
    hints->height_inc = cell_h;
    // With a base of 0, allowed sizes are whole multiples of a cell: 8-pixel cells and 20 columns
    // give a minimum width of 160.
    hints->base_width = hints->base_height = 0;
    hints->min_width = min_cols * cell_w;
    hints->min_height = min_rows * cell_h;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    XFlush(display);
}

bool is_altgr_event(const SDL_SysWMmsg& msg, bool& pressed) {
    if (msg.subsystem != SDL_SYSWM_X11) return false;
    const XEvent& e = msg.msg.x11.event;
    if (e.type != KeyPress && e.type != KeyRelease) return false;
    // Set for any key event, so it means something only when the result is true.
    pressed = e.type == KeyPress;
    // Level 0 is the key's symbol without Shift, taken in the keyboard group that was active at
    // the event.
    KeySym sym = XkbKeycodeToKeysym(e.xkey.display, static_cast<KeyCode>(e.xkey.keycode),
                                    XkbGroupForCoreState(e.xkey.state), 0);
    return sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
}

unsigned long selection_owner(bool primary) {
    if (!display) return 0;
    Atom selection = primary ? XA_PRIMARY : XInternAtom(display, "CLIPBOARD", False);
    return XGetSelectionOwner(display, selection);
}

bool read_selection(bool primary, std::string& text) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Must precede the conversion, as the parts of an INCR transfer are announced only by property
    // events.
    XSelectInput(d, w, PropertyChangeMask);
    Atom selection = primary ? XA_PRIMARY : XInternAtom(d, "CLIPBOARD", False);
    bool ok = false;
    if (XGetSelectionOwner(d, selection) != None) {
        ok = convert(d, w, selection, XInternAtom(d, "UTF8_STRING", False), text);
        // Owners that don't offer UTF-8 may still offer STRING, which is Latin-1. The second try
        // starts text afresh, so nothing of a failed first one remains when it succeeds.
        if (!ok && convert(d, w, selection, XA_STRING, text)) {
            text = latin1_to_utf8(text);
            ok = true;
        }
    }
    XDestroyWindow(d, w);
    XCloseDisplay(d);
    return ok;
}

}  // namespace x11
