// SyntaxDef: one language definition read from vux.syn.
#pragma once
#include <memory>
#include <string>

struct Buffer;

constexpr int KEYWORD_BUCKETS = 128;
constexpr int KEYWORD_LENGTH = 79;  // longer runs are cut into further words

struct KeywordBucket {
    int count = 0;
    std::string words;  // words one after another, each ended by a NUL
};

struct SyntaxDef {
    SyntaxDef* next = nullptr;
    char files[80] = {};
    char opencomment1[8] = {};
    char closecomment1[8] = {};
    char opencomment2[8] = {};
    char closecomment2[8] = {};
    char eolcomment1[8] = {};
    char eolcomment2[8] = {};
    char hexmarker[8] = {};
    int string1 = -1;  // string delimiters and escape: a byte value 0-255, or -1 for none
    int string2 = -1;
    int escape = -1;
    bool case_sensitive = false;
    bool numbers = true;
    bool indentc = true;
    int tabsize = -1;
    int realtabs = -1;
    char indents[32] = {};
    char wrappers[128] = {};
    bool symbols[256] = {};
    // The keyword table, made by the first add_keywords (KEYWORD_BUCKETS
    // buckets, 5 KB): a definition without keywords= lines costs none.
    std::unique_ptr<KeywordBucket[]> keywords;
    // Definitions read from vux.syn know the two built-in words; without a
    // table of their own they share one table of just those.
    bool builtin_words = false;
};

// The bucket of a definition's keywords (an empty one when it has none).
// Inline for the highlighter, which asks at every word it draws.
const KeywordBucket& shared_keywords_of(const SyntaxDef* def, int bucket);
inline const KeywordBucket& keywords_of(const SyntaxDef* def, int bucket) {
    return def->keywords ? def->keywords[bucket] : shared_keywords_of(def, bucket);
}

// The loaded definitions, the last one of the file first.
extern SyntaxDef* syntax_defs;

// Bucket of a word from its first two bytes (second 0 for a one-byte word).
inline int keyword_bucket(unsigned char first, unsigned char second) {
    return (first ^ second) & 0x7F;
}

// Reads vux.syn (config directory first, then the data directory); false when
// start-up must end. A missing file gives no definitions and true.
bool read_syntax_file();
// The same for a file at a given path (tests, other locations).
bool read_syntax_file_at(const std::string& path);
// Splits text into keyword-character runs and appends each to its bucket.
void add_keywords(SyntaxDef* def, const char* text);
// The definition for a file name (and its buffer's "#!" line), or none.
SyntaxDef* choose_syntax(const char* path, const Buffer* buffer);
// Frees every definition; buffers must not point to them any more.
void free_syntax_defs();
