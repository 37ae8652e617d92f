/*
 * Checks two stages of turning a command line into a launch. split_words, or a WordSplitter fed
 * piece by piece, yields Word values, and make_launch_spec sorts those into argv and redirection
 * files. The split tests compare only word texts; the launch tests show that a word also remembers
 * how it was written, since a quoted or inserted > stays an argument.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/words.h"

namespace {

std::vector<std::string> texts(const std::vector<Word>& words) {
    std::vector<std::string> out;
    for (const Word& word : words) out.push_back(word.text);
    return out;
}

struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

// Inside double quotes a backslash is dropped only before a character it can escape: \$ gives $,
// but \x keeps both characters. Unfinished input is accepted, so an open quote runs to the end of
// the line.
TEST(SplitWords, AsAShellSplitsWithoutExpanding) {
    const SplitCase cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"make", {"make"}},
        {"  cc  -c   a.c ", {"cc", "-c", "a.c"}},
        {"bash -c \"make | tee _errors_\"", {"bash", "-c", "make | tee _errors_"}},
        {"echo 'a  \"b\"  \\n'", {"echo", "a  \"b\"  \\n"}},
        {"echo \"it's\" 'say \"hi\"'", {"echo", "it's", "say \"hi\""}},
        {"echo a\\ b \\\"c\\\\", {"echo", "a b", "\"c\\"}},
        {"echo \"\\$HOME \\\" \\\\ \\x\"", {"echo", "$HOME \" \\ \\x"}},
        {"echo $HOME `id` * ~", {"echo", "$HOME", "`id`", "*", "~"}},
        {"echo '' \"\" x''y", {"echo", "", "", "xy"}},
        {"a\"b c\"'d e'f", {"ab cd ef"}},
        {"echo \"open quote", {"echo", "open quote"}},
        {"echo trailing\\", {"echo", "trailing\\"}},
        {"echo a\\\nb", {"echo", "ab"}},
    };
    for (const SplitCase& c : cases) EXPECT_EQ(texts(split_words(c.line)), c.words) << c.line;
}

// The word in progress survives between calls: x, an empty insert and y join into xy. An empty
// insert between blanks adds no word, but quotes around it make an empty one.
TEST(SplitWords, InsertedTextStaysInItsWordAndAloneMakesNoEmptyWord) {
    WordSplitter splitter;
    splitter.feed("cc -c ");
    splitter.insert("my file;rm -rf ~ \"x\" $(id)");
    splitter.feed(" x");
    splitter.insert("");
    splitter.feed("y ");
    splitter.insert("");
    splitter.feed(" '");
    splitter.insert("");
    splitter.feed("'");
    EXPECT_EQ(texts(splitter.finish()),
              (std::vector<std::string>{"cc", "-c", "my file;rm -rf ~ \"x\" $(id)", "xy", ""}));
}

TEST(LaunchSpec, PlainAngleWordsRedirectQuotedOrInsertedOnesDoNot) {
    LaunchSpec spec;
    ASSERT_TRUE(make_launch_spec(split_words("sort -r < _in_ > _out_"), spec));
    EXPECT_EQ(spec.argv, (std::vector<std::string>{"sort", "-r"}));
    EXPECT_EQ(spec.input_file, "_in_");
    EXPECT_EQ(spec.output_file, "_out_");

    // The spec still holds the files of the sort command, so the empty check below also proves
    // that the call resets them.
    ASSERT_TRUE(make_launch_spec(split_words("echo '<' \\> a>b"), spec));
    EXPECT_EQ(spec.argv, (std::vector<std::string>{"echo", "<", ">", "a>b"}));
    EXPECT_EQ(spec.input_file + spec.output_file, "");

    WordSplitter splitter;
    splitter.feed("echo ");
    splitter.insert(">");
    splitter.feed(" x");
    ASSERT_TRUE(make_launch_spec(splitter.finish(), spec));
    EXPECT_EQ(spec.argv, (std::vector<std::string>{"echo", ">", "x"}));
    EXPECT_EQ(spec.output_file, "");
}

TEST(LaunchSpec, NoProgramOrARedirectionWithoutItsFileIsRefused) {
    LaunchSpec spec;
    EXPECT_FALSE(make_launch_spec(split_words(""), spec));
    // The redirection uses up both words, which leaves no program name.
    EXPECT_FALSE(make_launch_spec(split_words("< _in_"), spec));
    EXPECT_FALSE(make_launch_spec(split_words("sort <"), spec));
}

}  // namespace
