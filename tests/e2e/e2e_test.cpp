// End-to-end cases: each folder under cases/ runs the real program headless.
//
//   keys      the key script
//   args      editor arguments, one line (optional)
//   files/    the starting files, copied into the working directory (optional)
//   home/     the starting configuration directory (vux.cfg, ...), copied into VUX_HOME (optional)
//   expected  the grid dumps expected, each after a line "--" (optional)
//   status    the expected exit status (optional, default 124: the script was used up)
//   stdout, stderr   expected output of the program (optional)
//   saved/    files the working directory must hold afterwards, byte for byte (optional)
//
// The program runs in a fresh directory with VUX_HOME and XDG_STATE_HOME set to
// fresh directories beside it (all in /tmp/vux-e2e-XXXXXX, which the outputs show as such), as: vux --headless --keys ../keys --dump ../out ARGS.
// VUX_UPDATE_EXPECTED=1 rewrites the expected files that exist from the run (so a new
// case starts with an empty `expected`).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path cases_dir = fs::path(VUX_TEST_DATA) / "e2e" / "cases";

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(cases_dir, error))
        if (entry.is_directory() && fs::exists(entry.path() / "keys")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

bool read_file(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

std::string file_text(const fs::path& path) {
    std::string text;
    read_file(path, text);
    return text;
}

void write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<std::string> split_words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that differ, numbered, expected first.
std::string line_diff(const std::string& expected, const std::string& actual) {
    std::vector<std::string> a = split_lines(expected), b = split_lines(actual);
    std::ostringstream out;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string* x = i < a.size() ? &a[i] : nullptr;
        const std::string* y = i < b.size() ? &b[i] : nullptr;
        if (x && y && *x == *y) continue;
        out << "line " << i + 1 << ":\n";
        out << "  - " << (x ? "|" + *x + "|" : "(none)") << "\n";
        out << "  + " << (y ? "|" + *y + "|" : "(none)") << "\n";
    }
    return out.str();
}

struct RunResult {
    int status = -1;
    std::string dump, out, err;
    std::vector<std::pair<std::string, std::string>> saved;  // name, contents after the run
};

// Always this long and in this place, so the screen shows the same path for
// every run once the random part is masked.
constexpr const char* TEMP_PATTERN = "/tmp/vux-e2e-XXXXXX";

fs::path make_temp_dir() {
    std::string pattern = TEMP_PATTERN;
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void mask_temp_dir(std::string& text, const std::string& temp) {
    for (size_t at = text.find(temp); at != std::string::npos; at = text.find(temp, at))
        text.replace(at, temp.size(), TEMP_PATTERN);
}

RunResult run_case(const fs::path& case_dir, const fs::path& temp) {
    fs::path work = temp / "work";
    fs::create_directories(work);
    fs::create_directories(temp / "home");
    fs::create_directories(temp / "state");
    if (fs::exists(case_dir / "files")) fs::copy(case_dir / "files", work, fs::copy_options::recursive);
    if (fs::exists(case_dir / "home")) fs::copy(case_dir / "home", temp / "home", fs::copy_options::recursive);
    fs::copy_file(case_dir / "keys", temp / "keys");

    std::vector<std::string> args = {VUX_BINARY, "--headless", "--keys", "../keys", "--dump", "../out"};
    std::string line = file_text(case_dir / "args");
    for (const std::string& word : split_words(line)) args.push_back(word);

    pid_t child = fork();
    if (child == 0) {
        if (chdir(work.c_str()) != 0) _exit(127);
        setenv("VUX_HOME", (temp / "home").c_str(), 1);
        setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
        int in = open("/dev/null", O_RDONLY);
        int out = open((temp / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open((temp / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        alarm(60);  // a case that never ends is killed
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    RunResult run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child)
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.dump = file_text(temp / "out");
    run.out = file_text(temp / "stdout");
    run.err = file_text(temp / "stderr");
    for (std::string* text : {&run.dump, &run.out, &run.err}) mask_temp_dir(*text, temp.string());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(case_dir / "saved", error)) {
        std::string name = entry.path().filename();
        run.saved.emplace_back(name, file_text(work / name));
    }
    return run;
}

class EndToEnd : public ::testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, Case) {
    fs::path case_dir = cases_dir / GetParam();
    fs::path temp = make_temp_dir();
    ASSERT_FALSE(temp.empty()) << "cannot make a directory like " << TEMP_PATTERN;
    RunResult run = run_case(case_dir, temp);
    fs::remove_all(temp);

    bool update = std::getenv("VUX_UPDATE_EXPECTED") && std::string(std::getenv("VUX_UPDATE_EXPECTED")) == "1";
    std::string status_text = file_text(case_dir / "status");
    int expected_status = status_text.empty() ? 124 : std::atoi(status_text.c_str());
    EXPECT_EQ(run.status, expected_status) << "stderr:\n" << run.err;

    struct Output {
        const char* file;
        const std::string& actual;
    } outputs[] = {{"expected", run.dump}, {"stdout", run.out}, {"stderr", run.err}};
    for (const Output& output : outputs) {
        fs::path path = case_dir / output.file;
        std::string expected;
        if (!read_file(path, expected)) continue;
        if (expected == output.actual) continue;
        if (update) {
            write_file(path, output.actual);
            continue;
        }
        ADD_FAILURE() << GetParam() << "/" << output.file << " differs:\n"
                      << line_diff(expected, output.actual) << "actual " << output.file
                      << " (VUX_UPDATE_EXPECTED=1 writes it):\n"
                      << output.actual;
    }
    for (const auto& [name, contents] : run.saved)
        EXPECT_TRUE(contents == file_text(case_dir / "saved" / name)) << GetParam() << ": saved " << name << " differs";
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(case_names()), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EndToEnd);

}  // namespace
