// Starting an external program and waiting for it.
#pragma once
#include "tools/words.h"

constexpr int LAUNCH_FAILED = 666;

// Splits the command line into words (words.h), starts the first word, searched
// on PATH, with the rest as its arguments, and waits for it to end. No shell
// comes in between. The exit code, 128 + the signal for a program killed by a
// signal, 666 when it cannot be started.
int launch_and_wait(const char* command_line);
int launch_and_wait(const LaunchSpec& spec);
