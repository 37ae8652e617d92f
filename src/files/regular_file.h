// Opening files that vux reads: regular files only, and never a wait on open.
//
// A FIFO without a writer blocks a plain open for ever, and a device such as
// /dev/zero never ends; neither is a file to load, to read settings from or to
// hand a tool. These opens refuse them with ERROR_NOT_REGULAR.
#pragma once
#include <cstdio>

// A descriptor open for reading on a regular file, or -1 with errno (EISDIR
// for a directory, ERROR_NOT_REGULAR for a FIFO, socket or device).
// no_follow: a symlink is refused too (ELOOP), for the files vux makes itself.
int open_regular(const char* path, bool no_follow = false);
// The same as a stdio stream ("rb"); null with errno.
std::FILE* fopen_regular(const char* path);
