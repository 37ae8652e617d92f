// Everyday files of a Linux programmer through the whole program: load, one
// edit on another line, Save and quit; the file must be the original plus the
// edit, byte for byte, and where its own tool is installed the tool still
// takes it (python3 runs the script, YAML parses, git apply checks the patch).
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

struct FileKind {
    const char* what;
    const char* name;
    std::string before;  // the file as it is on disk; "<none>" for a new file
    const char* keys;    // the edit, then Save and quit
    std::string after;
    const char* check;   // a shell command that must succeed on the saved file ($F), or null
    const char* config;  // vux.cfg, or null
};

void PrintTo(const FileKind& c, std::ostream* os) { *os << c.what; }

// {"k":[0,1,2,...]} of about n bytes, on one line.
std::string json_line(size_t n) {
    std::string text = "{\"k\":[0";
    for (int i = 1; text.size() < n; ++i) text += "," + std::to_string(i);
    return text + "]}";
}

const std::string python =
    "# comment\ndef f(x):\n    if x:\n        return 1  \n    return 2\n\nprint(f(1))\n";
const std::string yaml =
    "# settings\nserver:\n  ports:\n    - 80\n    - 443\n  paths:\n    root:\n        - /srv  \n";
const std::string patch =
    "Fix the second line.\n---\n--- a/hello.txt\n+++ b/hello.txt\n@@ -1,3 +1,3 @@\n first line  \n"
    "-second\tline\n+second line\n \tthird\n";
const std::string json = json_line(33 * 1024);

const FileKind kinds[] = {
    {"Python indented with blanks", "tool.py", python, "End \"X\" ctrl+z",
     "# commentX" + python.substr(9), "python3 \"$F\" >/dev/null", nullptr},
    {"YAML", "config.yaml", yaml, "End \"X\" ctrl+z", "# settingsX" + yaml.substr(10),
     "python3 -c 'import yaml' 2>/dev/null || exit 0; python3 -c 'import sys, yaml; yaml.safe_load(open(sys.argv[1]))' \"$F\"",
     nullptr},
    {"Makefile", "Makefile", "all: hello\n\techo hi  \n\nhello:\n\t@true\n", "Down Down Down \"#\" ctrl+z",
     "all: hello\n\techo hi  \n\n#hello:\n\t@true\n", nullptr, nullptr},
    {"tab-separated values", "data.tsv", "name\tage\tcity\nbob\t42\t\n\t\tx\n", "End \"X\" ctrl+z",
     "name\tage\tcityX\nbob\t42\t\n\t\tx\n", nullptr, nullptr},
    {"Go raw string with a tab", "main.go", "package main\n\n// c\nconst s = `a\tb  `\n", "Down Down End \"X\" ctrl+z",
     "package main\n\n// cX\nconst s = `a\tb  `\n", nullptr, nullptr},
    {"unified diff", "fix.patch", patch, "End \"X\" ctrl+z", "Fix the second line.X" + patch.substr(20),
     "command -v git >/dev/null || exit 0; git apply --check \"$F\"", nullptr},
    {"Markdown hard line break", "notes.md", "# Notes\n\nline one  \nline two\n", "End \"X\" ctrl+z",
     "# NotesX\n\nline one  \nline two\n", nullptr, nullptr},
    {"hosts file", "hosts", "127.0.0.1\tlocalhost\n# IPv6\n::1\tip6-localhost ip6-loopback\n",
     "Down End \"X\" ctrl+z", "127.0.0.1\tlocalhost\n# IPv6X\n::1\tip6-localhost ip6-loopback\n", nullptr, nullptr},
    {"33 KB of JSON on one line, edited at its start", "data.json", json + "\n", "\" \" ctrl+z", " " + json + "\n",
     "python3 -c 'import json, sys; json.load(open(sys.argv[1]))' \"$F\"", nullptr},
    {"33 KB of JSON on one line, edited after the split", "data.json", json + "\n", "ctrl+End Up End \" \" ctrl+z",
     json + " \n", "python3 -c 'import json, sys; json.load(open(sys.argv[1]))' \"$F\"", nullptr},
    {"CR LF", "dos.txt", "one\r\ntwo\r\n", "End \"X\" ctrl+z", "oneX\r\ntwo\r\n", nullptr, nullptr},
    {"no final line end", "tail.txt", "one\ntwo", "End \"X\" ctrl+z", "oneX\ntwo", nullptr, nullptr},
    {"no line end at all, a line added", "f.sh", "hello", "End Enter \"world\" ctrl+z", "hello\nworld", nullptr,
     nullptr},
    {"an empty file", "empty.txt", "", "\"a\" Enter \"b\" ctrl+z", "a\nb\n", nullptr, nullptr},
    {"text typed on the empty last line", "list.txt", "a\n", "ctrl+End \"b\" ctrl+z", "a\nb\n", nullptr, nullptr},
    {"a new file", "new.txt", "<none>", "\"hello\" Enter \"world\" ctrl+z", "hello\nworld\n", nullptr, nullptr},
    // Settings that ask for it still re-tab indentation and strip trailing blanks.
    {"the old settings in vux.cfg", "old.txt", "a\n        b   \n", "End \"X\" ctrl+z", "aX\n\tb \n", nullptr,
     "LoadTabSize=8\nStripOnSave=1\n"},
};

class FileKinds : public ::testing::TestWithParam<FileKind> {
protected:
    ScratchDirectory scratch;
    void SetUp() override { ASSERT_TRUE(scratch.enter("vux-kinds-")); }
    void TearDown() override { scratch.leave(); }
};

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int shell_status(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_P(FileKinds, ComeBackAsTheyWerePlusTheEdit) {
    const FileKind& c = GetParam();
    fs::create_directories("home");
    if (c.config) write("home/vux.cfg", c.config);
    if (c.before != "<none>") write(c.name, c.before);
    write("hello.txt", "first line  \nsecond\tline\n\tthird\n");  // what the patch applies to
    write("keys", c.keys);
    std::string command = "VUX_HOME=home XDG_STATE_HOME=state " VUX_BINARY " --headless --keys keys '" +
                          std::string(c.name) + "' >out 2>&1";
    ASSERT_EQ(shell_status(command), 0) << read("out");
    std::string saved = read(c.name);
    EXPECT_TRUE(saved == c.after) << "saved " << saved.size() << " bytes, expected " << c.after.size()
                                  << (saved.size() < 300 ? ":\n" + saved : std::string());
    if (c.check) {
        EXPECT_EQ(shell_status("F='" + std::string(c.name) + "'; " + c.check), 0) << c.check;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileKinds, ::testing::ValuesIn(kinds), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});
