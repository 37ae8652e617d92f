// Writing vux.cfg: the "Save config" command.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "config/config.h"
#include "config/config_keys.h"
#include "config/paths.h"
#include "display/message_line.h"
#include "files/file_stream.h"
#include "files/safe_write.h"
#include "loop/commands.h"
#include "loop/keymap.h"
#include "ui/prompts.h"
#include "util/text.h"

static void write_keys(FILE* file, const ConfigKey* keys, int count) {
    for (int i = 0; i < count; ++i) {
        if (keys[i].text) std::fprintf(file, "%s=%s\r\n", keys[i].name, keys[i].text);
        else std::fprintf(file, "%s=%d\r\n", keys[i].name, *keys[i].number);
    }
}

// Reading starts from the built-in map, so a built-in binding that was removed
// must be written as "Keymap=key:0", or saving would bring it back. These lines
// join the pairs of the live map in ascending key order.
static void write_keymap(FILE* file) {
    std::vector<KeyBinding> live = keymap;
    keymap.clear();
    install_default_keymap();
    std::vector<KeyBinding> built_in;
    built_in.swap(keymap);
    keymap = live;
    size_t b = 0;
    for (const KeyBinding& binding : live) {
        for (; b < built_in.size() && built_in[b].key <= binding.key; ++b)
            if (built_in[b].key < binding.key) std::fprintf(file, "Keymap=%ld:0\r\n", built_in[b].key);
        std::fprintf(file, "Keymap=%ld:%d\r\n", binding.key, binding.command);
    }
    for (; b < built_in.size(); ++b) std::fprintf(file, "Keymap=%ld:0\r\n", built_in[b].key);
}

bool write_config(FILE* file) {
    std::fprintf(file, "# configuration file for VUX 2.24\r\n\r\n");
    std::fprintf(file, "# options\r\n");
    write_keys(file, option_keys, option_key_count);
    std::fprintf(file, "\r\n# colors\r\n");
    write_keys(file, colour_keys, colour_key_count);
    std::fprintf(file, "\r\n# tools\r\n");
    for (int i = 0; i < 16; ++i) std::fprintf(file, "Tool%X=%s\r\n", i, ToolText[i]);
    std::fprintf(file, "\r\n# menu commands\r\n");
    std::fprintf(file, "dClickCommand=%d\r\n", dClickCommand);
    for (int i = 0; i < 16; ++i) std::fprintf(file, "RightMenu%X=%d\r\n", i, RightMenu[i]);
    std::fprintf(file, "\r\n# keymap table\r\n");
    write_keymap(file);
    std::fprintf(file, "\r\nEndOfConfig\r\n");
    return !std::ferror(file);
}

namespace {

struct Text {
    char* bytes = nullptr;
    size_t size = 0;
};

bool write_text(FileStream* file, void* context) {
    const Text& text = *static_cast<const Text*>(context);
    return file_write(file, text.bytes, text.size);
}

}  // namespace

// Writes the configuration as every save writes a file: into a new file beside
// vux.cfg, renamed into place, so that a failed save leaves the old file whole
// and no partial file. A vux.cfg that is a symlink (dotfile managers link it)
// stays one: its target is replaced.
bool write_config_file(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_dirs(path.substr(0, slash))) return false;
    Text text;
    FILE* memory = open_memstream(&text.bytes, &text.size);
    if (!memory) return false;
    bool ok = write_config(memory);
    ok = std::fclose(memory) == 0 && ok;
    int error = ok ? 0 : ENOMEM;
    if (ok) {
        SafeWrite job;
        job.name = path.c_str();
        job.write = write_text;
        job.context = &text;
        error = safe_write(job);
    }
    std::free(text.bytes);
    errno = error;
    return error == 0;
}

void save_config() {
    std::string path = config_file_path();
    std::string text = "Writing " + path;
    show_utf8_message(text.c_str(), 0);
    if (!write_config_file(path)) {
        alert(error_text());
        return;
    }
    // The command's result: it must outlast the redraw that follows the command.
    text = "Saved " + path;
    show_utf8_message(text.c_str(), 1);
}

void cmd_save_config(KeyCode) { save_config(); }
