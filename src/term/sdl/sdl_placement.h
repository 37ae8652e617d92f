// Where the window goes: the size and position options of the command line and
// the placement kept in the state directory's file `window`. No SDL here.
#pragma once
#include <string>
#include <vector>

struct WindowOptions {
    bool size_given = false;
    int cols = 0, rows = 0;  // 8...256
    bool position_given = false;
    int x = 0, y = 0;  // negative: counted from the right or bottom
};

// Scans every argument that starts with "-" and a digit or a second "-".
WindowOptions parse_window_options(int argc, char** argv);

struct WindowPlacement {
    bool has_x = false, has_y = false, has_w = false, has_h = false, has_maximised = false;
    int x = 0, y = 0, w = 0, h = 0;
    bool maximised = false;
};

// Lines "key=number"; unknown keys and bad numbers are ignored.
WindowPlacement parse_placement(const std::string& text);
std::string format_placement(int x, int y, int w, int h, bool maximised);

// The file in the state directory; a missing or bad file gives an empty placement.
WindowPlacement load_placement();
// Creates the state directory when needed; false when the file cannot be written.
bool save_placement(int x, int y, int w, int h, bool maximised);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};
// What the window manager's frame adds on each side of the client area.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A position option's negative coordinate counted from the desktop's right or
// bottom: -1 puts the frame's right (bottom) edge on the desktop's.
int from_far_edge(int given, int desktop_size, int outer_size);

// The client area moved, and cut to fewer whole cells (never below 8 x 8),
// so that the window with its frame lies wholly in one work area: the one it
// overlaps most, else the first (a saved place off every screen).
Rect fit_on_screen(Rect client, Frame frame, const std::vector<Rect>& work_areas, int cell_w, int cell_h);
