// The line reader of vux.cfg, vux.syn and vux.msg.
#include "config/config.h"

bool read_config_line(std::FILE* file, char* line) {
    int length = 0;
    bool more = true;
    for (;;) {
        int c = std::getc(file);
        if (c == EOF) {
            more = false;
            break;
        }
        if (c == '\r' || c == '\n') break;
        // The character after the 80th is dropped; the rest of the physical
        // line becomes the next line.
        if (length == CONFIG_LINE_LENGTH) break;
        line[length++] = static_cast<char>(c);
    }
    line[length] = 0;
    if (!more) return false;
    // One CR and then one LF after the end belong to it: CR LF, LF LF and
    // CR CR LF each end a single line.
    int c = std::getc(file);
    if (c == '\r') c = std::getc(file);
    if (c == '\n') return true;
    if (c != EOF) std::ungetc(c, file);
    return true;
}
