// The host contract: what a window, a terminal or the headless host provides.
#pragma once
#include <string>

class Host {
public:
    virtual ~Host() = default;
    // Paint the grid soon (the caller has released the screen lock).
    virtual void repaint() = 0;
    virtual void set_title(const char* title) = 0;
    virtual void show_pointer(bool shown) = 0;
    // Moves the pointer to pixel (x, y) of the grid.
    virtual void move_pointer(int x, int y) = 0;
    virtual int cell_width() const = 0;
    virtual int cell_height() const = 0;
    // Keyboard state now: 3 shift, 4 ctrl, 8 alt; 0 without focus.
    virtual int shift_state() = 0;
    // Called by the editor each time it is about to wait for input with an empty
    // queue; the headless host feeds its next scripted key here.
    virtual void editor_waiting() {}
    // Called when the editor polls for a key with nothing queued and nothing drawn
    // since its previous poll: it has settled in a polling loop (a dialog, the menu bar).
    virtual void editor_idle() {}
    // True while the host holds input back that it feeds at the editor's waits
    // (a scripted key, an alt+letter waiting for alt to be noticed): the editor
    // then waits in short steps instead of until the next event.
    virtual bool feeds_on_wait() { return false; }
    // While it holds input back: how long the editor may wait before it looks
    // again, 0 when the host has input for the very next look; -1 for the
    // editor's usual short steps. A key script has its next key ready at once,
    // so scripted runs spend no time in waits.
    virtual int feed_due_ms() { return -1; }
    // Hosts that read their input on the editor thread (the terminal's) say so
    // here: the editor's waits and looks for input then call read_input, which
    // reads what has come into the key queue, waiting up to ms for it (-1: until
    // something comes or interrupt_read; 0: only a look). A key then needs no
    // hand-over from another thread.
    virtual bool reads_on_editor_thread() const { return false; }
    virtual void read_input(int) {}
    // Ends a read_input wait from another thread (a key or a wake-up was pushed).
    virtual void interrupt_read() {}
    // Called after each mouse poll of the editor.
    virtual void mouse_polled() {}
    // Clipboard texts are UTF-8 both ways, as the desktop, OSC 52 and the clipboard
    // programs take them; the editor converts the text of 8-bit buffers.
    virtual bool clipboard_has_text() = 0;
    virtual bool clipboard_put_text(const char* bytes, size_t length) = 0;
    virtual bool clipboard_get_text(std::string& text) = 0;
    virtual void message_box(const char* text) = 0;
    // The X primary selection: what is selected, pasted with the middle button.
    // selection_made: the editor holds a new or changed selection, which the host
    // claims; it asks primary_text_source for the text only when a program wants
    // it. primary_owned: that claim stands (no other program took the selection).
    virtual void selection_made() {}
    virtual bool primary_owned() { return false; }
    // Another program's primary selection, UTF-8.
    virtual bool primary_get_text(std::string&) { return false; }
    // Hand the screen to an external program and take it back afterwards.
    virtual void suspend() {}
    virtual void resume() {}
    // Whether a tool started between suspend() and resume() gets vux's terminal,
    // standard input included; otherwise its input is /dev/null.
    virtual bool tools_get_terminal() const { return false; }
    // A terminal emulator to run tools in (its -e takes the command), or empty
    // to run them with vux's own output. The window host finds one.
    virtual std::string tool_terminal() const { return std::string(); }
    // Whether tools are meant to run in a terminal window (the window host's):
    // when none is found the user is told why a tool seems to do nothing.
    virtual bool wants_tool_terminal() const { return false; }
    virtual void shut_down() {}
    // Whether anyone can see the screen (false while the window is minimised or hidden).
    virtual bool visible() const { return true; }
};

// For hosts that cannot see alt go up and down and so hold an alt+letter's
// letter back until the editor has noticed alt: it read alt held twice and
// then polled the mouse (the menu bar's wait does both), or kept reading alt
// for a while without polling. Two reads alone are not enough: the mouse
// handler in the text leaves on alt after two reads, and the main loop then
// takes a letter queued at that moment as typed text.
inline bool alt_noticed(int alt_reads, bool polled_after_two_reads) {
    return alt_reads >= 2 && (polled_after_two_reads || alt_reads >= 6);
}

extern Host* host;

// printf-style message box; leading newlines skipped, nothing shown for an empty text.
void message_box(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool clipboard_available();
bool clipboard_has_text();
bool clipboard_put_text(const char* bytes, size_t length);
bool clipboard_get_text(std::string& text);

// The text of vux's primary selection, UTF-8 with LF line ends, set by the
// editor; the host calls it on the editor thread, at its waits for input.
// False when there is none.
extern bool (*primary_text_source)(std::string& text);
void primary_selection_made();
bool primary_owned();
bool primary_get_text(std::string& text);
