/*
 * Turns a command line into words with a state machine fed one character at a time, then sorts the
 * words into arguments and redirections. Quote and escape state lasts between calls, so template
 * characters and inserted text can alternate in one splitter until finish moves the words out. The
 * plain mark carries the quoting over to make_launch_spec, which sees only the resulting words.
 */
#include "tools/words.h"

#include <cstring>

void WordSplitter::end_word() {
    // The flag decides, not the text: '' gives an empty word, while a run of blanks gives none.
    if (in_word_) words_.push_back(std::move(word_));
    word_ = Word();
    in_word_ = false;
}

void WordSplitter::feed(char c) {
    if (escape_) {
        escape_ = false;
        word_.plain = false;
        in_word_ = true;
        // Inside double quotes a\qb keeps its backslash, while a\$b becomes a$b.
        if (quote_ == Quote::dbl && !std::strchr("$`\"\\\n", c)) word_.text += '\\';
        else if (quote_ == Quote::none && c == '\n') return;  // a line continued
        word_.text += c;
        return;
    }
    switch (quote_) {
        case Quote::single:
            if (c == '\'') quote_ = Quote::none;
            else word_.text += c;
            return;
        case Quote::dbl:
            if (c == '"') quote_ = Quote::none;
            else if (c == '\\') escape_ = true;
            else word_.text += c;
            return;
        case Quote::none: break;
    }
    switch (c) {
        case ' ':
        case '\t':
        case '\n': end_word(); return;
        case '\'':
        case '"':
            quote_ = c == '\'' ? Quote::single : Quote::dbl;
            word_.plain = false;
            in_word_ = true;
            return;
        case '\\': escape_ = true; return;
        default:
            word_.text += c;
            in_word_ = true;
    }
}

void WordSplitter::feed(const char* text) {
    while (*text) feed(*text++);
}

void WordSplitter::insert(const std::string& text) {
    if (escape_) {
        // A backslash escapes the first inserted character as it would a typed one.
        escape_ = false;
        if (quote_ == Quote::dbl && (text.empty() || !std::strchr("$`\"\\\n", text[0]))) word_.text += '\\';
        in_word_ = true;
    }
    if (text.empty()) return;
    word_.text += text;
    word_.plain = false;
    in_word_ = true;
}

std::vector<Word> WordSplitter::finish() {
    if (escape_) {
        escape_ = false;
        word_.text += '\\';
        word_.plain = false;
        in_word_ = true;
    }
    quote_ = Quote::none;
    end_word();
    return std::move(words_);
}

std::vector<Word> split_words(const char* line) {
    WordSplitter splitter;
    splitter.feed(line);
    return splitter.finish();
}

bool make_launch_spec(const std::vector<Word>& words, LaunchSpec& spec) {
    spec = LaunchSpec();
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        bool input = word.plain && word.text == "<", output = word.plain && word.text == ">";
        if (!input && !output) {
            spec.argv.push_back(word.text);
            continue;
        }
        // The file word is taken whatever its plain mark, so > '<' names a file called <. A second
        // redirection of the same kind replaces the first.
        if (++i == words.size()) return false;
        (input ? spec.input_file : spec.output_file) = words[i].text;
    }
    return !spec.argv.empty();
}
