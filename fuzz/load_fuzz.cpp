// libFuzzer driver: any file loads in text mode (with and without tab
// expansion), binary and hex mode without a fault, and a binary load holds
// exactly the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/config.h"
#include "files/load_file.h"
#include "model/buffer.h"
#include "support/scratch_file.h"

namespace {

Buffer* load(const std::string& path, uint32_t flags) {
    free_all_buffers();
    if (load_file(path.c_str(), flags) != 0 || buffer_count != 1) std::abort();
    return buffers[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = write_scratch_file("file", data, size);
    reset_config();
    for (int tab : {0, 8}) {
        LoadTabSize = tab;
        load(path, OPEN_TEXT);
    }
    load(path, OPEN_HEX);
    const Buffer* binary = load(path, OPEN_BINARY);
    std::string bytes;
    for (const Line* line = binary->first_line; line; line = line->next())
        bytes.append(line->chars(), line->length);
    if (bytes.size() != size || (size && std::memcmp(bytes.data(), data, size) != 0)) std::abort();
    free_all_buffers();
    return 0;
}
