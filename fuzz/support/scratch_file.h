// The drivers that read files write each input into one file of their own
// scratch directory, made once per process and removed at its end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The scratch directory (also VUX_HOME, so vux.cfg and vux.syn are read there).
const std::string& scratch_directory();
// Writes the bytes to name in the scratch directory; its full path.
std::string write_scratch_file(const char* name, const uint8_t* data, size_t size);
