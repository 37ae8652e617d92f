// vux's X primary selection, served from a connection and a thread of its own:
// claimed whenever the editor makes or changes a selection, its text asked of
// the editor only when a program wants it. Nothing here waits for the X
// server on the editor's or the window's thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace x11 {

class PrimaryOwner {
public:
    // wanted is called on the owner's thread when a program asks for the text
    // and none is at hand: the host then wakes the editor to give it.
    explicit PrimaryOwner(void (*wanted)());
    ~PrimaryOwner();

    // Editor thread, never waiting for the server.
    // A new or changed selection: claimed, and the text given so far is stale.
    void claim();
    // Whether a program waits for the text; then give() it (false: there is none).
    bool text_wanted() const { return wanted_now_.load(); }
    void give(bool has_text, std::string text);
    // Whether vux holds the primary selection (a claim stands, no program took it).
    bool owned() const { return owned_.load(); }
    // The owner's X window, 0 before it exists.
    unsigned long window() const { return window_.load(); }
    // Ends the thread (before SDL's display goes, whose error handler it shares).
    void stop();

private:
    void run();
    void wake();

    void (*wanted_)();
    std::thread thread_;
    int wake_fds_[2] = {-1, -1};
    std::atomic<bool> owned_{false}, wanted_now_{false};
    std::atomic<unsigned long> window_{0};

    std::mutex mutex_;
    bool stop_ = false;
    unsigned claims_ = 0;           // claims asked for
    unsigned text_claim_ = 0;       // the claim the text was given for
    bool has_text_ = false, text_given_ = false;
    std::string text_;
};

}  // namespace x11
