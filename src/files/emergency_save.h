// Writing modified buffers aside when vux is killed or its terminal hangs up.
#pragma once

// Writes every modified buffer to NAME.save (NAME.save.1, ... when taken),
// never touching the originals. Called from the SIGHUP/SIGTERM handler, so it
// uses only async-signal-safe calls.
void emergency_save();
