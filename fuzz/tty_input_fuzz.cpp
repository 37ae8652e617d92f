// libFuzzer driver: the terminal input parser must decide on any bytes,
// consume at least one byte per step and never read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "term/tty/tty_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int at_end = 0; at_end < 2; ++at_end) {
        size_t at = 0;
        while (at < size) {
            ParseResult r = parse_tty_input(data + at, size - at, at_end);
            if (r.status == ParseStatus::incomplete) {
                if (at_end) std::abort();  // with no more bytes coming it must decide
                break;
            }
            size_t step = r.status == ParseStatus::event ? r.length : 1;
            if (step == 0 || step > size - at) std::abort();
            at += step;
        }
    }
    return 0;
}
