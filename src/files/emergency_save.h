// Writing modified buffers aside when vux is killed or its terminal hangs up.
#pragma once

// Writes every modified buffer to NAME.save (NAME.save.1, ... when taken),
// never touching the originals. Called from the SIGHUP/SIGTERM handler, so it
// uses only async-signal-safe calls.
void emergency_save();

// Makes every signal that would end vux first call restore (when given: the
// terminal host gives the terminal back), then write the emergency saves, then
// end vux by the same signal. SIGXFSZ and SIGPIPE are ignored, so a write past
// a file-size limit or into a closed pipe fails (EFBIG, EPIPE) and is reported
// like any other error instead of ending vux in the middle of a save.
void install_ending_signal_handlers(void (*restore)() = nullptr);
// Blocks the signals that others send to end vux in the calling thread, so
// that a helper thread leaves them to the editor thread.
void block_ending_signals();
