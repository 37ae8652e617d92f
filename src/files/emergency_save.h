// Writing modified buffers aside when vux is killed or its terminal hangs up.
#pragma once

// Writes every modified buffer to NAME.save (NAME.save.1, ... when taken),
// never touching the originals. Called from the SIGHUP/SIGTERM handler, so it
// uses only async-signal-safe calls.
void emergency_save();

// Makes SIGHUP and SIGTERM run emergency_save, then end vux by the same signal.
// For hosts that do not handle these signals themselves.
void install_emergency_save_handlers();
