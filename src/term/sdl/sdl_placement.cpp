/*
 * Turns command-line options and a small saved text into a window position, and makes a wanted
 * position fit the work areas at hand. Saving writes key=number lines that loading parses again,
 * so both sides must agree on the keys. The last two functions are plain pixel arithmetic: one
 * resolves a negative coordinate, the other picks a work area, cuts the size and then moves the
 * window.
 */
#include "term/sdl/sdl_placement.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "config/paths.h"
#include "util/text.h"

WindowOptions parse_window_options(int argc, char** argv) {
    WindowOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // An empty argument fails the first test, so arg[1] is read only after a '-'. The cast
        // keeps isdigit defined for bytes above 127.
        if (arg[0] != '-' || !(std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '-')) continue;
        const char* mark = std::strpbrk(arg + 1, "x+");
        if (!mark) continue;
        // The first x or + decides the kind: -100x30 gives 100 columns and 30 rows, -10+20 gives x
        // 10 and y 20. A later option of the same kind replaces an earlier one.
        if (*mark == 'x') {
            options.cols = static_cast<int>(std::clamp(parse_number(arg + 1), 8L, 256L));
            options.rows = static_cast<int>(std::clamp(parse_number(mark + 1), 8L, 256L));
            options.size_given = true;
        } else {
            options.x = static_cast<int>(std::clamp(parse_number(arg + 1), -100000L, 100000L));
            options.y = static_cast<int>(std::clamp(parse_number(mark + 1), -100000L, 100000L));
            options.position_given = true;
        }
    }
    return options;
}

namespace {

bool read_int(const std::string& text, int& value) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Refuses an empty value, trailing characters as in 12px, and overflow, which strtol reports
    // through errno, hence the reset above. With half the int range as the limit, the sum of two
    // accepted values still fits an int.
    if (end == text.c_str() || *end || errno || v < INT_MIN / 2 || v > INT_MAX / 2) return false;
    value = static_cast<int>(v);
    return true;
}

std::string placement_path() { return state_dir() + "/window"; }

}  // namespace

WindowPlacement parse_placement(const std::string& text) {
    WindowPlacement p;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, so a CRLF ending leaves a \r that read_int would
        // refuse.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        int value;
        if (!read_int(line.substr(eq + 1), value)) continue;
        if (key == "x") p.x = value, p.has_x = true;
        else if (key == "y") p.y = value, p.has_y = true;
        else if (key == "w" && value > 0) p.w = value, p.has_w = true;
        else if (key == "h" && value > 0) p.h = value, p.has_h = true;
        else if (key == "maximised") p.maximised = value != 0, p.has_maximised = true;
    }
    return p;
}

std::string format_placement(int x, int y, int w, int h, bool maximised) {
    std::ostringstream out;
    out << "x=" << x << "\ny=" << y << "\nw=" << w << "\nh=" << h << "\nmaximised=" << (maximised ? 1 : 0) << "\n";
    return out.str();
}

WindowPlacement load_placement() {
    std::ifstream in(placement_path(), std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse_placement(text.str());
}

bool save_placement(int x, int y, int w, int h, bool maximised) {
    if (!make_dirs(state_dir())) return false;
    std::ofstream out(placement_path(), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << format_placement(x, y, w, h, maximised);
    // Flushing here brings a write error out before the return.
    return static_cast<bool>(out.flush());
}

int from_far_edge(int given, int desktop_size, int outer_size) {
    // On a desktop of 1920 with a window of 800, -1 gives 1120, and 1120 + 800 is 1920.
    return given < 0 ? given + desktop_size - outer_size + 1 : given;
}

Rect fit_on_screen(Rect client, Frame frame, const std::vector<Rect>& work_areas, int cell_w, int cell_h) {
    if (work_areas.empty() || cell_w <= 0 || cell_h <= 0) return client;
    Rect outer{client.x - frame.left, client.y - frame.top, client.w + frame.left + frame.right,
               client.h + frame.top + frame.bottom};
    const Rect* area = &work_areas[0];
    long long best = 0;
    for (const Rect& a : work_areas) {
        long long w = std::min(outer.x + outer.w, a.x + a.w) - std::max(outer.x, a.x);
        long long h = std::min(outer.y + outer.h, a.y + a.h) - std::max(outer.y, a.y);
        // Testing both sides keeps two negative ones from making a positive product. On equal
        // overlap the earlier area stays.
        if (w > 0 && h > 0 && w * h > best) best = w * h, area = &a;
    }
    auto cut = [](int size, int room, int cell) {
        if (size <= room) return size;
        // A room of 1000 with cells of 16 gives 62 cells, 992 pixels. The minimum of 8 cells may
        // exceed the room.
        return std::max(8, room / cell) * cell;
    };
    client.w = cut(client.w, area->w - frame.left - frame.right, cell_w);
    client.h = cut(client.h, area->h - frame.top - frame.bottom, cell_h);
    outer.w = client.w + frame.left + frame.right;
    outer.h = client.h + frame.top + frame.bottom;
    // The outer max wins when the window is larger than the area, so its left and top edges stay
    // visible.
    outer.x = std::max(area->x, std::min(outer.x, area->x + area->w - outer.w));
    outer.y = std::max(area->y, std::min(outer.y, area->y + area->h - outer.h));
    client.x = outer.x + frame.left;
    client.y = outer.y + frame.top;
    return client;
}
