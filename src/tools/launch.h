// Starting an external program and waiting for it.
#pragma once
#include <string>

#include "tools/words.h"

constexpr int LAUNCH_FAILED = 666;

// 0, or the error of the redirected file that stopped the last launch.
extern int launch_file_error;

// The path of an executable file of that name in a directory of PATH (an empty
// entry is the current directory); empty when there is none. A name with a "/"
// is taken as it is.
std::string find_program(const char* name);

// Splits the command line into words (words.h), starts the first word, searched
// on PATH, with the rest as its arguments, and waits for it to end. No shell
// comes in between. The exit code, 128 + the signal for a program killed by a
// signal, 666 when it cannot be started.
// A redirection's file is refused (a FIFO, a device, a symlink or a file of
// several links as the output): 666, with its error number in launch_file_error.
int launch_and_wait(const char* command_line);
int launch_and_wait(const LaunchSpec& spec);
