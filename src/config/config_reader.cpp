// Reading vux.cfg at start-up.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <vector>

#include "config/config.h"
#include "config/config_keys.h"
#include "config/paths.h"
#include "config/syntax_def.h"
#include "files/regular_file.h"
#include "loop/keymap.h"
#include "term/host.h"
#include "util/text.h"

namespace {

// Loads the settings at start-up: load_config installs the default key map, then passes the lines
// of vux.cfg, with a lower-case copy of each, to read_config_entry, which finds the key and stores
// the value. The LineResult it gives back steers the loop: next goes on, while stop and
// range_error both end the reading, the second also making load_config return false. Settings
// stored before that point stay, and the gathered key changes are applied either way.
enum class LineResult { next, stop, range_error };

// The Keymap lines read so far, applied together at the end of the file.
std::vector<KeyBinding> key_changes;

// The run of "-" and digits at text, gathered into a 40-character field.
long read_number(const char* text) {
    char field[40];
    size_t length = 0;
    // The limit leaves room for the terminator. Gathering ends at the first other character, so
    // "27:31" gives "27", which lets a Keymap line hold its key and command in one text.
    while (length < sizeof field - 1 && (text[length] == '-' || std::isdigit(static_cast<unsigned char>(text[length]))))
        field[length] = text[length], ++length;
    field[length] = 0;
    return parse_number(field);
}

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

void range_message(const char* key, int low, int high) {
    message_box("\nError in config file:\nValue of %s must be between %d and %d\n", key, low, high);
}

// Reads a number of a key and checks it against the key's range.
bool read_in_range(const char* key, const char* text, int low, int high, int* value) {
    long number = read_number(text);
    // The check is made on the long, before the cast to int, and value is written only when it
    // passes, so a refused number leaves the old setting in place.
    if (number < low || number > high) {
        range_message(key, low, high);
        return false;
    }
    *value = static_cast<int>(number);
    return true;
}

// Returns true once a key matches, even if its number was out of range. The result is changed only
// in that case, so the caller must set it first. Texts come from the lower-case line: "EXE" is
// stored as "exe".
bool read_key_table(const ConfigKey* keys, int count, const char* lower, LineResult* result) {
    for (int i = 0; i < count; ++i) {
        const ConfigKey& key = keys[i];
        if (!starts_with(lower, key.match)) continue;
        const char* value = lower + std::strlen(key.match);
        if (key.text) copy_config_text(key.text, value);
        else if (!read_in_range(key.match, value, key.low, key.high, key.number))
            *result = LineResult::range_error;
        return true;
    }
    return false;
}

int hex_digit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

LineResult read_config_entry(const char* line, const char* lower) {
    LineResult result = LineResult::next;
    if (read_key_table(option_keys, option_key_count, lower, &result)) return result;
    if (read_key_table(colour_keys, colour_key_count, lower, &result)) return result;

    // A line that is just "tool" has its terminator at lower[4], which hex_digit refuses before
    // lower[5] is read. "ToolA=" selects slot 10, and the value is taken from line because
    // commands need their upper-case letters.
    if (starts_with(lower, "tool") && hex_digit(lower[4]) >= 0 && lower[5] == '=') {
        copy_config_text(ToolText[hex_digit(lower[4])], line + 6);
        return result;
    }
    if (starts_with(lower, "dclickcommand=")) {
        if (!read_in_range("dclickcommand=", lower + 14, COMMAND_LOW, COMMAND_HIGH, &dClickCommand))
            return LineResult::range_error;
        return result;
    }
    if (starts_with(lower, "rightmenu")) {
        size_t length = std::strlen(lower);
        int c = length > 9 ? static_cast<unsigned char>(lower[9]) : 0;
        int slot = hex_digit(c);
        // Any other character is forced into the bounds of RightMenu: "g" gives 103 - 48 = 55 and
        // so slot 15.
        if (slot < 0) slot = c - '0' < 0 ? 0 : c - '0' > 15 ? 15 : c - '0';
        char key[12];
        std::snprintf(key, sizeof key, "%.11s", lower);
        if (!read_in_range(key, length > 11 ? lower + 11 : "", COMMAND_LOW, COMMAND_HIGH, &RightMenu[slot]))
            return LineResult::range_error;
        return result;
    }
    if (starts_with(lower, "keymap=")) {
        // A key code is any integer; one that no key produces is simply never looked up.
        long key = read_number(lower + 7);
        int command = 0;
        // Without a colon the command stays 0, which is how write_keymap records a removed
        // binding.
        if (const char* colon = std::strchr(lower + 7, ':')) {
            if (!read_in_range("keymap=", colon + 1, COMMAND_LOW, COMMAND_HIGH, &command))
                return LineResult::range_error;
        }
        key_changes.push_back(KeyBinding{key, command});
        return result;
    }
    if (starts_with(lower, "endofconfig")) return LineResult::stop;
    // Blank lines, # comments and unknown keys end up here and are passed over.
    return result;
}

void read_error(const std::string& path, int number) {
    message_box("\nError reading %s:\n%s\n", path.c_str(), error_text_for(number));
}

}  // namespace

std::string config_file_path() { return config_dir() + "/vux.cfg"; }

bool load_config() {
    install_default_keymap();
    std::string path = config_file_path();
    std::FILE* file = fopen_regular(path.c_str());
    if (!file) {
        // A missing vux.cfg is normal and leaves the defaults standing; other failures are
        // reported.
        if (errno != ENOENT) {
            read_error(path, errno);
            return false;
        }
        return read_syntax_file();
    }
    char line[CONFIG_LINE_LENGTH + 1];
    char lower[CONFIG_LINE_LENGTH + 1];
    bool ok = true;
    for (bool more = true; more;) {
        // Cleared so that an older error is not reported for this read; EIO is used when the
        // failure sets none.
        errno = 0;
        more = read_config_line(file, line);
        if (std::ferror(file)) {
            read_error(path, errno ? errno : EIO);
            ok = false;
            break;
        }
        std::memcpy(lower, line, sizeof line);
        to_lower_text(lower);
        LineResult result = read_config_entry(line, lower);
        if (result == LineResult::range_error) ok = false;
        if (result != LineResult::next) break;
    }
    std::fclose(file);
    set_keys(key_changes);
    std::vector<KeyBinding>().swap(key_changes);
    return ok && read_syntax_file();
}
