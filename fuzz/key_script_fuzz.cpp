// libFuzzer driver: any text given as a key script parses or is refused with a position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "term/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeyScript script = parse_key_script(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!script.ok() && (script.line < 1 || script.column < 1)) std::abort();
    return 0;
}
