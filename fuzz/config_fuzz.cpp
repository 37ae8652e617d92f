// libFuzzer driver: any bytes as vux.cfg are read without a fault, and the
// keymap read from them is sorted with each key once (lookups rely on it).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/config.h"
#include "config/syntax_def.h"
#include "loop/keymap.h"
#include "support/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    write_scratch_file("vux.syn", nullptr, 0);
    write_scratch_file("vux.cfg", data, size);
    reset_config();
    free_keymap();
    load_config();
    for (size_t i = 1; i < keymap.size(); ++i)
        if (keymap[i - 1].key >= keymap[i].key) std::abort();
    for (const KeyBinding& b : keymap)
        if (b.command == 0) std::abort();  // 0 frees a key, it is never a binding
    free_keymap();
    free_syntax_defs();
    return 0;
}
