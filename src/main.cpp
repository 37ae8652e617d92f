// Entry point: chooses a host and runs the editor.
#include "loop/loop_state.h"

int main(int argc, char** argv) { return editor_main(argc, argv); }
