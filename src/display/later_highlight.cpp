// Stand-ins for the highlighter until it lands: no classes, state 0. LATER.
#include "display/highlight.h"

#define LATER __attribute__((weak))

LATER void highlight_byte(Highlight& h, Line*, int, const SyntaxDef*) {
    h.flags = 0;
    h.state = 0;
}
LATER bool scan_line(Line*, int&, const SyntaxDef*) { return false; }
