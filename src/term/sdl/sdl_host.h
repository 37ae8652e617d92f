// The window host: vux in a desktop window drawn with SDL.
#pragma once

// True when a display is named (DISPLAY or WAYLAND_DISPLAY) and SDL's video starts.
bool window_available();
// Runs the editor in a window; returns its exit status.
int run_window_host(int argc, char** argv);
