// Until the file selector lands, Write asks for the name in a plain prompt: LATER.
#include "model/buffer.h"
#include "ui/file_selector.h"
#include "ui/prompts.h"
#include "util/text.h"

__attribute__((weak)) int select_file(const char* title, char* buffer) {
    return prompt_string(title, buffer, MAX_PATH_LEN, is_file_char);
}
