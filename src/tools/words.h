// Splitting a tool's command line into words the way a POSIX shell splits
// them: blanks separate words, '...' keeps everything, "..." keeps everything
// but \ before $ ` " \ and newline, a \ outside quotes keeps the next
// character. Nothing is expanded. Text inserted between the template's own
// characters (a file name, a prompted answer) only ever joins the word it
// stands in, so it can neither split a word nor start a redirection.
#pragma once
#include <string>
#include <vector>

struct Word {
    std::string text;
    // Nothing in it was quoted, escaped or inserted: "<" and ">" are redirections.
    bool plain = true;
};

class WordSplitter {
public:
    // One character of the template.
    void feed(char c);
    void feed(const char* text);
    // Text taken as it is into the current word; an empty insertion alone makes no word.
    void insert(const std::string& text);
    // Ends the last word (an open quote is closed, a trailing \ kept) and returns them all.
    std::vector<Word> finish();

private:
    enum class Quote { none, single, dbl };
    void end_word();
    Quote quote_ = Quote::none;
    bool escape_ = false;
    bool in_word_ = false;
    Word word_;
    std::vector<Word> words_;
};

std::vector<Word> split_words(const char* line);

// What to start: the program and its arguments, and where its input and output go.
struct LaunchSpec {
    std::vector<std::string> argv;
    std::string input_file, output_file;  // empty: not redirected
};

// Takes the plain words "<" and ">" with the word after them as redirections.
// False when no program is named or a redirection has no file.
bool make_launch_spec(const std::vector<Word>& words, LaunchSpec& spec);
