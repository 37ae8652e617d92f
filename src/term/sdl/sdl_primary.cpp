/*
 * Serves the primary selection from a thread that owns its X connection, while other threads only
 * change a few fields under the mutex and write a byte to a pipe. claim() raises a counter and
 * starts the thread on first use; run() then takes the selection and queues the requests of other
 * programs. When a request finds no text, the callback asks for it, and give() hands it over
 * stamped with the current claim. Text stamped with an older claim is dropped, so a program never
 * gets the text of a selection that has been replaced. stop() must come before the pipe is closed,
 * as the thread polls it.
 */
#include "term/sdl/sdl_primary.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace x11 {

namespace {

using Clock = std::chrono::steady_clock;

// How long a program's request waits for the editor to give the text, and how
// long a large transfer may stall between two parts before it is dropped.
constexpr auto TEXT_PATIENCE = std::chrono::seconds(5);
constexpr auto PART_PATIENCE = std::chrono::seconds(10);
// Texts above this go in parts (INCR), as no request may be larger than the server takes.
constexpr size_t PART_BYTES = 256 * 1024;

struct Atoms {
    Atom targets, utf8, text_plain, incr;
};

// A program's request for the text, waiting for the editor to give it.
struct Request {
    XSelectionRequestEvent event;
    Atom property;
    Clock::time_point deadline;
};

// A text sent in parts: each part when the requestor has deleted the last.
struct Transfer {
    Window requestor;
    Atom property, target;
    // Shared, so a transfer under way keeps its text when a new claim resets the current one.
    std::shared_ptr<const std::string> text;
    size_t sent = 0;
    Clock::time_point deadline;
};

// Answers a request. A property of None tells the requestor that it was refused; otherwise the
// data must already be in that property when this is sent.
void notify(Display* d, const XSelectionRequestEvent& r, Atom property) {
    XEvent e{};
    e.xselection.type = SelectionNotify;
    e.xselection.display = d;
    e.xselection.requestor = r.requestor;
    e.xselection.selection = r.selection;
    e.xselection.target = r.target;
    e.xselection.property = property;
    e.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, NoEventMask, &e);
}

}  // namespace

PrimaryOwner::PrimaryOwner(void (*wanted)()) : wanted_(wanted) {
    // Non-blocking on both ends: a full pipe must not hold up the caller of wake(), and the thread
    // drains the pipe until read fails. Without a pipe, claim() does nothing and no thread starts.
    if (pipe2(wake_fds_, O_CLOEXEC | O_NONBLOCK) != 0) wake_fds_[0] = wake_fds_[1] = -1;
}

PrimaryOwner::~PrimaryOwner() {
    stop();
    for (int fd : wake_fds_)
        if (fd >= 0) close(fd);
}

void PrimaryOwner::stop() {
    {
        // Set before the wake, so the thread sees it on its next turn. A later claim() sees it too
        // and starts no new thread.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    owned_ = false;
    if (!thread_.joinable()) return;
    wake();
    thread_.join();
}

void PrimaryOwner::wake() {
    if (wake_fds_[1] < 0) return;
    char c = 1;
    // A full pipe already wakes the thread.
    if (write(wake_fds_[1], &c, 1) < 0) return;
}

void PrimaryOwner::claim() {
    if (wake_fds_[0] < 0) return;
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        ++claims_;
    }
    owned_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    wake();
}

void PrimaryOwner::give(bool has_text, std::string text) {
    {
        std::lock_guard lock(mutex_);
        // The text belongs to the claim standing now; if another claim comes before the thread
        // looks, the numbers differ and run() discards it.
        text_claim_ = claims_;
        has_text_ = has_text;
        text_ = std::move(text);
        text_given_ = true;
    }
    // Cleared only after the text is stored, so that a request in between doesn't ask for it a
    // second time. From here on the callback may be called again.
    wanted_now_ = false;
    wake();
}

void PrimaryOwner::run() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        owned_ = false;
        return;
    }
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    window_ = w;
    Atoms atoms{XInternAtom(d, "TARGETS", False), XInternAtom(d, "UTF8_STRING", False),
                XInternAtom(d, "text/plain;charset=utf-8", False), XInternAtom(d, "INCR", False)};
    long max_units = XExtendedMaxRequestSize(d) ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d);
    // Request sizes count units of 4 bytes, and 1024 bytes are left for the request's own fields.
    // A limit of 65535 units gives 262140 - 1024 = 261116 bytes, just below PART_BYTES.
    size_t part = std::min(PART_BYTES, static_cast<size_t>(max_units) * 4 - 1024);

    unsigned owned_claim = 0;
    // Whether this window holds the selection: a claim while it does sets nothing on the server.
    bool holding = false;
    // The text of the claim `owned_claim`, once the editor gave it; null: none.
    std::shared_ptr<const std::string> text;
    // Tells "not given yet" from "given, but there is none"; text is null in both cases.
    bool text_ready = false;
    std::vector<Request> waiting;
    std::vector<Transfer> transfers;

    auto send = [&](const XSelectionRequestEvent& r, Atom property) {
        if (!text) return notify(d, r, None);
        if (text->size() <= part) {
            XChangeProperty(d, r.requestor, property, r.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text->data()), static_cast<int>(text->size()));
        } else {
            // Selected before the INCR property is set, so that the requestor's deletion of it,
            // which asks for the first part, is not missed.
            XSelectInput(d, r.requestor, PropertyChangeMask);
            // Xlib takes format 32 data as an array of long, whatever the size of long.
            long size = static_cast<long>(text->size());
            XChangeProperty(d, r.requestor, property, atoms.incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            transfers.push_back(Transfer{r.requestor, property, r.target, text, 0, Clock::now() + PART_PATIENCE});
        }
        notify(d, r, property);
    };

    auto request = [&](const XSelectionRequestEvent& r) {
        // Older clients may leave the property unset; the convention is then to use the target's
        // name.
        Atom property = r.property == None ? r.target : r.property;
        if (r.owner != w || r.selection != XA_PRIMARY) return notify(d, r, None);
        if (r.target == atoms.targets) {
            Atom list[] = {atoms.targets, atoms.utf8, atoms.text_plain};
            XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list), 3);
            return notify(d, r, property);
        }
        if (r.target != atoms.utf8 && r.target != atoms.text_plain) return notify(d, r, None);
        if (text_ready) return send(r, property);
        waiting.push_back(Request{r, property, Clock::now() + TEXT_PATIENCE});
        // The exchange lets only the first of several requests call wanted_, until give() clears
        // the flag.
        if (!wanted_now_.exchange(true) && wanted_) wanted_();
    };

    // The next part of a transfer whose last part the requestor took.
    auto next_part = [&](const XPropertyEvent& p) {
        // Setting a property on the requestor's window reports a new value here too; only a
        // deletion asks for more.
        if (p.state != PropertyDelete) return;
        auto t = std::find_if(transfers.begin(), transfers.end(), [&](const Transfer& other) {
            return other.requestor == p.window && other.property == p.atom;
        });
        if (t == transfers.end()) return;
        // With parts of 262144, a text of 600000 bytes goes as 262144, 262144, 75712 and then 0.
        size_t n = std::min(part, t->text->size() - t->sent);
        XChangeProperty(d, t->requestor, t->property, t->target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(t->text->data() + t->sent), static_cast<int>(n));
        t->sent += n;
        t->deadline = Clock::now() + PART_PATIENCE;
        // The empty part ends it.
        if (n == 0) {
            // Copied first, as erase invalidates t. The window's events are still needed while
            // another transfer goes to it.
            Window requestor = t->requestor;
            transfers.erase(t);
            if (std::none_of(transfers.begin(), transfers.end(),
                             [&](const Transfer& o) { return o.requestor == requestor; }))
                XSelectInput(d, requestor, NoEventMask);
        }
    };

    for (;;) {
        bool got_text = false, has_text = false;
        std::string given;
        unsigned claims;
        {
            // Shared fields are only copied under the lock; the X calls come after it, so claim()
            // and give() never wait for the server.
            std::lock_guard lock(mutex_);
            if (stop_) break;
            claims = claims_;
            if (text_given_ && text_claim_ == claims) {
                got_text = true;
                has_text = has_text_;
                given = std::move(text_);
                text_.clear();
            }
            text_given_ = false;
        }
        // Several claims since the last turn count as one. Requests already waiting stay and get
        // the new claim's text.
        if (claims != owned_claim) {
            owned_claim = claims;
            text.reset();
            text_ready = false;
            if (!holding) {
                XSetSelectionOwner(d, XA_PRIMARY, w, CurrentTime);
                // XSetSelectionOwner reports no failure itself, so the owner is read back.
                holding = XGetSelectionOwner(d, XA_PRIMARY) == w;
                if (!holding) owned_ = false;
            }
        }
        if (got_text) {
            text = has_text ? std::make_shared<const std::string>(std::move(given)) : nullptr;
            text_ready = true;
            for (const Request& r : waiting) send(r.event, r.property);
            waiting.clear();
        }
        // Requests wait for a text the editor has not given for this claim.
        if (!text_ready && !waiting.empty() && !wanted_now_.exchange(true) && wanted_) wanted_();

        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == SelectionRequest) {
                request(e.xselectionrequest);
            } else if (e.type == SelectionClear && e.xselectionclear.selection == XA_PRIMARY) {
                // Another program's selection now, unless the editor claimed again meanwhile.
                holding = false;
                // Under the lock, a claim either has raised the counter already, and owned_ stays,
                // or comes later and sets it again.
                std::lock_guard lock(mutex_);
                if (claims_ == owned_claim) owned_ = false;
            } else if (e.type == PropertyNotify) {
                next_part(e.xproperty);
            }
        }

        auto now = Clock::now();
        for (const Request& r : waiting)
            if (r.deadline <= now) notify(d, r.event, None);
        std::erase_if(waiting, [&](const Request& r) { return r.deadline <= now; });
        std::erase_if(transfers, [&](const Transfer& t) { return t.deadline <= now; });
        XFlush(d);

        auto soonest = Clock::time_point::max();
        for (const Request& r : waiting) soonest = std::min(soonest, r.deadline);
        for (const Transfer& t : transfers) soonest = std::min(soonest, t.deadline);
        int timeout = -1;
        if (soonest != Clock::time_point::max())
            timeout = static_cast<int>(std::max<long long>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count() + 1));
        struct pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {wake_fds_[0], POLLIN, 0}};
        // Events that Xlib has already read into its queue no longer show on the socket, and poll
        // would sleep over them.
        if (XPending(d)) continue;
        poll(fds, 2, timeout);
        if (fds[1].revents & POLLIN) {
            char drain[64];
            // Drained before the loop reads the shared fields again: a wake that comes later
            // leaves its byte for the next poll.
            while (read(wake_fds_[0], drain, sizeof drain) > 0) {
            }
        }
    }
    window_ = 0;
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

}  // namespace x11
