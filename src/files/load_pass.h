// A big file is shown once its first screen is read: the rest is read while
// vux waits for input, a step at a time, and all of it is in before any input
// is acted on (but for quitting), so no command ever sees half a file.
#pragma once

struct LineReader;

// What a load reads before it looks whether the first screen is known (the
// lines and bytes are doubled until it is). Tests make them small.
extern long first_read_lines;
extern long first_read_bytes;

// From this size on a load takes long enough for "Reading" to be worth a frame.
constexpr long READING_SHOWN_FROM = 4L << 20;

// Reads the fresh current buffer's file until its first screen is known (with
// the fold pass when `folded`), then leaves the rest to the idle time. The
// result is that of finish_load_pass when the file ended meanwhile, else 0.
int read_first_screen(const LineReader& reader, bool folded);

bool load_pass_pending();
// Reads one more step of the pending load; false when none was pending.
bool continue_load_pass();
// Reads the rest of the pending load. 0 when it ended well or none was
// pending; ENOMEM when memory ran out and the user kept the part read
// (BUF_TRUNCATED); -1 when it failed, the buffer is gone and the error told.
int finish_load_pass();
// Quitting: the file is closed and the buffer left to the quit.
void abandon_load_pass();
