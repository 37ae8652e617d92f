// The terminal host: vux inside a terminal, over ssh and in tmux.
#pragma once

// True when standard input and output are both terminals.
bool terminal_available();
// Runs the editor in the terminal; returns its exit status.
int run_terminal_host(int argc, char** argv);
