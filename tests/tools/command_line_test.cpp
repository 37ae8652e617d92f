/*
 * Checks how a tool template becomes a command, both as one readable line and as a list of
 * arguments. Each test hands a template to expand_template together with a TokenSource whose
 * callbacks read the fixture's members when called, so a test can change word, answer or cancel
 * and expand again. All expansions in a test write into the same ToolCommand, which means the
 * later checks also show that flags and words of an earlier expansion do not linger.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "tools/command_line.h"

namespace {

class ExpandTemplate : public ::testing::Test {
protected:
    TokenSource source;
    std::string word, answer = "sort -r";
    int questions = 0;
    bool cancel = false;
    ToolCommand command;

    void SetUp() override {
        source.file_name = "/src/my file.c";
        source.word = [this] { return word; };
        // The answer is stored even when cancel is set, so only the returned false tells the
        // expansion to stop. The counter lets tests prove that no question was asked.
        source.ask = [this](std::string& out) {
            ++questions;
            out = answer;
            return !cancel;
        };
        // The comparison is exact, so a lower-case name in a template is found only if the
        // expansion raises it to capitals first. A null result stands for an unset variable.
        source.variable = [](const char* name) -> const char* {
            if (std::strcmp(name, "HOME") == 0) return "/home/me";
            if (std::strcmp(name, "EDITOR") == 0) return "vi -u";
            return nullptr;
        };
    }
    ExpandResult expand(const char* text) { return expand_template(text, source, command); }
    const std::vector<std::string>& argv() const { return command.spec.argv; }
};

TEST_F(ExpandTemplate, AFileNameWithBlanksQuotesAndDollarsIsOneArgumentAnywhere) {
    source.file_name = "/tmp/a  b'c\"d $HOME `id` ;x *";
    const std::string name = source.file_name;
    ASSERT_EQ(expand("cc -c %f -o x"), ExpandResult::ok);
    EXPECT_EQ(argv(), (std::vector<std::string>{"cc", "-c", name, "-o", "x"}));
    EXPECT_EQ(command.text, "cc -c " + name + " -o x");

    // Quotes of the template group and disappear, while the quotes inside the file name are plain
    // characters. A token in the middle of a word joins its neighbours.
    ASSERT_EQ(expand("cat '%f' \"%f\" pre%Fpost"), ExpandResult::ok);
    EXPECT_EQ(argv(), (std::vector<std::string>{"cat", name, name, "pre" + name + "post"}));
}

TEST_F(ExpandTemplate, TheDefaultCompileToolHandsTheFileNameToBashAsAnArgument) {
    reset_config();
    source.file_name = "/src/a;touch pwned$(id).c";
    // A definition is a name, a bar and the template. The search stops at the first bar, so the
    // pipe into tee further on remains part of the command.
    const char* definition = std::strchr(ToolText[3], '|');
    ASSERT_NE(definition, nullptr);
    ASSERT_EQ(expand(definition + 1), ExpandResult::ok);
    // For bash -c, the word after the script becomes $0 and the next one $1. The file name
    // therefore reaches the script as data, and its semicolon and $(id) are not run.
    EXPECT_EQ(argv(), (std::vector<std::string>{"bash", "-o", "pipefail", "-c", "cc -c \"$1\" 2>&1 | tee _errors_", "sh",
                                                "/src/a;touch pwned$(id).c"}));
}

TEST_F(ExpandTemplate, WordAndVariableTextsAreInsertedNotSplitWhileATypedCommandIsSplit) {
    word = "a b";
    ASSERT_EQ(expand("man %w"), ExpandResult::ok);
    EXPECT_EQ(argv(), (std::vector<std::string>{"man", "a b"}));
    // What the user types at the prompt is the command to run ("Run command|%p").
    ASSERT_EQ(expand("%p"), ExpandResult::ok);
    EXPECT_EQ(argv(), (std::vector<std::string>{"sort", "-r"}));
    ASSERT_EQ(expand("run %eEDITOR% x"), ExpandResult::ok);
    EXPECT_EQ(argv(), (std::vector<std::string>{"run", "vi -u", "x"}));
    // Inside quotes the typed answer is not split, and the < and > stay in the script for bash to
    // carry out instead of becoming redirections of the tool.
    ASSERT_EQ(expand("bash -c \"%p < _in_ > _out_\""), ExpandResult::ok);
    EXPECT_EQ(argv(), (std::vector<std::string>{"bash", "-c", "sort -r < _in_ > _out_"}));
    EXPECT_EQ(command.spec.input_file, "");
}

struct TextCase {
    const char* tool_template;
    const char* text;
    std::vector<std::string> words;
};

TEST_F(ExpandTemplate, TokensAndWhatTheyLeaveInTheLine) {
    // An unset variable leaves nothing, not even a word, though the blanks around it remain in the
    // text: two blanks, but only two arguments. A name without its closing percent sign runs to
    // the end. Doubled, trailing and unknown percent tokens vanish, and a line left with no words
    // still counts as ok.
    const TextCase cases[] = {
        {"echo %eHOME%", "echo /home/me", {"echo", "/home/me"}},
        {"echo %ehome%/x", "echo /home/me/x", {"echo", "/home/me/x"}},
        {"echo %eNOT_SET% end", "echo  end", {"echo", "end"}},
        {"echo x%eNOT_SET%y", "echo xy", {"echo", "xy"}},
        {"echo %eHOME", "echo /home/me", {"echo", "/home/me"}},
        {"echo 100%% done%", "echo 100 done", {"echo", "100", "done"}},
        {"echo %q%1%h%H%s%S", "echo ", {"echo"}},
        {"%h%eNOT_SET%", "", {}},
    };
    for (const TextCase& c : cases) {
        ASSERT_EQ(expand(c.tool_template), ExpandResult::ok) << c.tool_template;
        EXPECT_EQ(command.text, c.text) << c.tool_template;
        EXPECT_EQ(argv(), c.words) << c.tool_template;
    }
    EXPECT_EQ(questions, 0);
}

TEST_F(ExpandTemplate, FlagsOfQuietNoSaveAndFilter) {
    ASSERT_EQ(expand("%h%N%sbash -c \"x\""), ExpandResult::ok);
    EXPECT_TRUE(command.quiet && command.filter && command.no_save);
    ASSERT_EQ(expand("%Hmake"), ExpandResult::ok);
    EXPECT_TRUE(command.quiet);
    EXPECT_FALSE(command.filter || command.no_save);
}

TEST_F(ExpandTemplate, LowerNSendsTheFilterFilesThroughRedirections) {
    ASSERT_EQ(expand("%nsort -r"), ExpandResult::ok);
    EXPECT_TRUE(command.filter);
    // The redirection goes to the end of the line although %n stands at its start. It shows in the
    // text but is kept out of the arguments.
    EXPECT_EQ(command.text, "sort -r < _in_ > _out_");
    EXPECT_EQ(argv(), (std::vector<std::string>{"sort", "-r"}));
    EXPECT_EQ(command.spec.input_file, "_in_");
    EXPECT_EQ(command.spec.output_file, "_out_");
}

TEST_F(ExpandTemplate, FilterOnAReadOnlyBufferStopsBeforeAnyQuestion) {
    source.read_only = true;
    // The filter token comes before %p, so the refusal falls before the user is asked.
    EXPECT_EQ(expand("%N%p"), ExpandResult::read_only);
    EXPECT_EQ(expand("%n%p"), ExpandResult::read_only);
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(expand("%p"), ExpandResult::ok) << "only filters refuse read-only buffers";
}

TEST_F(ExpandTemplate, WordFallsBackToTheQuestionAndCancelStops) {
    word = "printf";
    ASSERT_EQ(expand("man %w"), ExpandResult::ok);
    EXPECT_EQ(questions, 0);
    word = "";
    answer = "ls";
    ASSERT_EQ(expand("man %W"), ExpandResult::ok);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(argv(), (std::vector<std::string>{"man", "ls"}));
    cancel = true;
    EXPECT_EQ(expand("man %w"), ExpandResult::cancelled);
    EXPECT_EQ(expand("x %p"), ExpandResult::cancelled);
}

// A cut line would run with a cut word: "ls -l /long/name" cut may name
// another file that exists. Such a line is refused, whatever made it long.
TEST_F(ExpandTemplate, ALineLongerThan160CharactersIsNotRun) {
    // 5 + 155 = 160 characters, the longest line still accepted.
    std::string exact = "echo " + std::string(155, 'a');
    ASSERT_EQ(expand(exact.c_str()), ExpandResult::ok);
    EXPECT_EQ(command.text.size(), 160u);
    EXPECT_EQ(argv().size(), 2u);

    std::string long_template = "echo " + std::string(200, 'a');
    EXPECT_EQ(expand(long_template.c_str()), ExpandResult::too_long);
    source.file_name = std::string(300, 'f');
    EXPECT_EQ(expand("ls -l %f"), ExpandResult::too_long);
    EXPECT_EQ(command.text.size(), 160u);
    // 4 + 156 = 160, so the name just fits and only the words after it make the line too long.
    source.file_name = std::string(156, 'f');
    EXPECT_EQ(expand("cat %f tail"), ExpandResult::too_long) << "the rest of the template is cut";
    EXPECT_EQ(expand("cat %f"), ExpandResult::ok);
    answer = std::string(200, 'p');
    EXPECT_EQ(expand("run %p"), ExpandResult::too_long);
    // The filter's redirection comes on top of the 160 characters.
    EXPECT_EQ(expand("sort %n"), ExpandResult::ok);
    // 4 + 155 = 159 characters pass the limit check, and the 15 of the redirection are not counted
    // against it.
    source.file_name = std::string(155, 'f');
    EXPECT_EQ(expand("cat %f%n"), ExpandResult::ok);
    EXPECT_EQ(command.spec.input_file, "_in_");
}

}  // namespace
