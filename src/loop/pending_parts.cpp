// Services of subsystems that have not landed yet. Each is replaced by the
// real definition of the same name in its own subsystem.
#include <cstdio>

#include "display/message_line.h"
#include "display/text_window.h"
#include "model/buffer.h"
#include "ui/prompts.h"

#define LATER __attribute__((weak))

LATER void alert(const char* message) { std::fprintf(stderr, "vux: %s\n", message); }
LATER KeyCode startup_error(const char*) { return 0; }
LATER int prompt_string(const char*, char*, int, CharFilter) { return 27; }
LATER bool prompt_cancelled = false;
LATER int prompt_number(const char*, int current) { return current; }
LATER bool check_abort() { return false; }
LATER void free_undo_list(UndoRecord*) {}
LATER void run_screensaver() {}
