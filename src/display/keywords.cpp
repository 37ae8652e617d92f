// Whether a run of keyword characters is a keyword or a number of the language.
#include "config/syntax_def.h"
#include "display/highlight.h"

namespace {

// Decides whether a run of characters is a keyword or a number under one syntax definition.
// Keywords are looked up in a bucket chosen by their first two characters; numbers are checked
// character by character after an optional hex marker. The text is given by its length and needs
// no terminator.
inline unsigned char lowered(unsigned char c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; }

inline bool is_hex_digit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline bool is_suffix(unsigned char c) { return c == 'L' || c == 'U' || c == 'f' || c == 'l' || c == 'u'; }

}  // namespace

bool is_keyword(const SyntaxDef* def, const unsigned char* text, int length) {
    if (length <= 0) return false;
    bool exact = def->case_sensitive;
    unsigned char c0 = text[0], c1 = length > 1 ? text[1] : 0;
    // Lowering must come before the bucket is chosen. Only the text is lowered, so when case is
    // ignored a stored word matches only if it is in lower case.
    if (!exact) c0 = lowered(c0), c1 = lowered(c1);
    const KeywordBucket& bucket = keywords_of(def, keyword_bucket(c0, c1));
    const char* word = bucket.words.data();
    for (int n = 0; n < bucket.count; ++n) {
        int i = 0;
        while (i < length && word[i] &&
               static_cast<unsigned char>(word[i]) == (exact ? text[i] : lowered(text[i])))
            ++i;
        if (i == length && !word[i]) return true;
        while (word[i]) ++i;
        // Here i is at the word's closing zero, so one more step reaches the next word in the
        // packed list.
        word += i + 1;
    }
    return false;
}

bool is_number(const SyntaxDef* def, const unsigned char* text, int length) {
    if (!def->numbers) return false;
    bool hex = false;
    const char* marker = def->hexmarker;
    if (marker[0]) {
        int m = 0;
        while (marker[m] && m < length && static_cast<unsigned char>(marker[m]) == text[m]) ++m;
        if (!marker[m]) {
            hex = true;
            text += m;
            length -= m;
        }
    }
    for (int i = 0; i < length; ++i) {
        unsigned char c = text[i];
        if (c >= '0' && c <= '9') continue;
        if (hex && is_hex_digit(c)) continue;
        // A suffix letter may end a number but not be the whole of it: "10L" passes, "L" alone
        // does not.
        if (i == length - 1 && i > 0 && is_suffix(c)) continue;
        return false;
    }
    return true;
}
