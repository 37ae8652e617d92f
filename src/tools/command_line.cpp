#include "tools/command_line.h"

#include <cctype>
#include <cstring>

namespace {

const char FILTER_FILES[] = " < _in_ > _out_";

// Builds the text and the words side by side. The text holds at most 160
// characters; whatever would go beyond marks the line as cut, and a cut line
// is never run (its last word could name another file).
struct Builder {
    std::string text;
    WordSplitter words;
    bool cut = false;
    bool full() const { return text.size() >= COMMAND_LINE_SIZE; }
    void literal(char c) {
        if (full()) {
            cut = true;
            return;
        }
        text += c;
        words.feed(c);
    }
    void insert(const std::string& value) {
        std::string part = value.substr(0, COMMAND_LINE_SIZE - text.size());
        if (part.size() < value.size()) cut = true;
        text += part;
        words.insert(part);
    }
    // What the user types at the tool's prompt is part of the command the user
    // means to run ("Run command|%p"), so it is split like the template itself.
    void typed(const std::string& value) {
        for (char c : value) literal(c);
    }
};

std::string upper(std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

ExpandResult expand_template(const char* tool_template, const TokenSource& source, ToolCommand& command) {
    command = ToolCommand();
    Builder line;
    bool redirect = false;
    const char* p = tool_template;
    while (*p && !line.cut) {
        if (*p != '%') {
            line.literal(*p++);
            continue;
        }
        char token = p[1];
        p += token ? 2 : 1;
        switch (token) {
            case 'e':
            case 'E': {
                const char* end = std::strchr(p, '%');
                std::string name = end ? std::string(p, end) : std::string(p);
                p = end ? end + 1 : p + name.size();
                const char* value = source.variable ? source.variable(upper(name).c_str()) : nullptr;
                if (value) line.insert(value);
                break;
            }
            case 'f':
            case 'F': line.insert(source.file_name); break;
            case 'h':
            case 'H': command.quiet = true; break;
            case 's':
            case 'S': command.no_save = true; break;
            case 'w':
            case 'W': {
                std::string word = source.word ? source.word() : std::string();
                if (!word.empty()) {
                    line.insert(word);
                    break;
                }
            }
                [[fallthrough]];
            case 'p':
            case 'P': {
                std::string answer;
                if (!source.ask || !source.ask(answer)) return ExpandResult::cancelled;
                line.typed(answer);
                break;
            }
            case 'n':
            case 'N':
                if (source.read_only) return ExpandResult::read_only;
                command.filter = true;
                if (token == 'n') redirect = true;
                break;
            default: break;
        }
    }
    if (line.cut) {
        command.text = std::move(line.text);
        return ExpandResult::too_long;
    }
    command.text = std::move(line.text);
    if (redirect) command.text += FILTER_FILES;
    if (redirect)
        for (const char* c = FILTER_FILES; *c; ++c) line.words.feed(*c);
    // Nothing to run, or a redirection without its file: starting it fails (666).
    if (!make_launch_spec(line.words.finish(), command.spec)) command.spec.argv.clear();
    return ExpandResult::ok;
}
