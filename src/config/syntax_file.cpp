// Reading vux.syn into the list of syntax definitions.
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <new>

#include "config/config.h"
#include "config/paths.h"
#include "config/syntax_def.h"
#include "files/file_names.h"
#include "files/regular_file.h"
#include "loop/loop_state.h"
#include "term/host.h"
#include "util/text.h"

SyntaxDef* syntax_defs = nullptr;

namespace {

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Keeps at most size - 1 bytes: an 8-byte marker field holds 7 characters. strncpy fills the rest
// with NULs, so a shorter value fully replaces a longer one set earlier. size must be at least 1.
void copy_cut(char* target, size_t size, const char* text) {
    std::strncpy(target, text, size - 1);
    target[size - 1] = 0;
}

// The run of "-" and digits at text, as vux.cfg numbers are read.
long read_number(const char* text) {
    char field[40];
    size_t length = 0;
    while (length < sizeof field - 1 && (text[length] == '-' || (text[length] >= '0' && text[length] <= '9')))
        field[length] = text[length], ++length;
    field[length] = 0;
    return parse_number(field);
}

// An out-of-range number is reported and leaves *value as it was, and reading goes on:
// "tabsize=40" shows the message and keeps the earlier tab size, -1 if none was set.
void read_limited(const char* key, const char* text, int low, int high, int* value) {
    long number = read_number(text);
    if (number < low || number > high) {
        message_box("\nError in config file:\nValue of %s must be between %d and %d\n", key, low, high);
        return;
    }
    *value = static_cast<int>(number);
}

struct TextKey {
    const char* match;
    size_t offset;
    size_t size;
};

// Keys must be in lower case, since they are compared with the lowered line. The "=" is part of
// each key, so a longer name that begins the same way does not match.
const TextKey text_keys[] = {
    {"files=", offsetof(SyntaxDef, files), sizeof(SyntaxDef::files)},
    {"opencomment1=", offsetof(SyntaxDef, opencomment1), sizeof(SyntaxDef::opencomment1)},
    {"closecomment1=", offsetof(SyntaxDef, closecomment1), sizeof(SyntaxDef::closecomment1)},
    {"opencomment2=", offsetof(SyntaxDef, opencomment2), sizeof(SyntaxDef::opencomment2)},
    {"closecomment2=", offsetof(SyntaxDef, closecomment2), sizeof(SyntaxDef::closecomment2)},
    {"eolcomment1=", offsetof(SyntaxDef, eolcomment1), sizeof(SyntaxDef::eolcomment1)},
    {"eolcomment2=", offsetof(SyntaxDef, eolcomment2), sizeof(SyntaxDef::eolcomment2)},
    {"hexmarker=", offsetof(SyntaxDef, hexmarker), sizeof(SyntaxDef::hexmarker)},
    {"indents=", offsetof(SyntaxDef, indents), sizeof(SyntaxDef::indents)},
};

// Only a leading "0" means off; an empty value or any other text, even "no", means on.
bool flag_value(const char* after) { return *after != '0'; }

// Takes the same line twice, as written and lowered, and stores the value of the first key that
// matches. A line with an unknown key changes nothing.
void read_syntax_entry(SyntaxDef* def, const char* line, const char* lower) {
    for (const TextKey& key : text_keys) {
        if (starts_with(lower, key.match)) {
            char* field = reinterpret_cast<char*>(def) + key.offset;
            // The value comes from the lowered line because match_marker, without case
            // sensitivity, lowers only the text and compares it with the marker as stored.
            copy_cut(field, key.size, lower + std::strlen(key.match));
            return;
        }
    }
    if (starts_with(lower, "wrappers=")) {
        copy_cut(def->wrappers, sizeof def->wrappers, line + 9);
    } else if (starts_with(lower, "symbols=")) {
        // Flags are only ever set here, so several symbols= lines add up. The cast keeps bytes
        // above 127 from becoming negative indexes.
        for (const char* p = lower + 8; *p; ++p) def->symbols[static_cast<unsigned char>(*p)] = true;
    } else if (starts_with(lower, "string=")) {
        const unsigned char* value = reinterpret_cast<const unsigned char*>(lower + 7);
        def->string1 = value[0];
        // With "string='" only string1 is set, to 39, and string2 is -1. Testing value[0] first
        // keeps the read from going past the terminator.
        def->string2 = value[0] && value[1] ? value[1] : -1;
    } else if (starts_with(lower, "escape=")) {
        def->escape = static_cast<unsigned char>(lower[7]);
    } else if (starts_with(lower, "case=")) {
        def->case_sensitive = flag_value(lower + 5);
    } else if (starts_with(lower, "numbers=")) {
        def->numbers = flag_value(lower + 8);
    } else if (starts_with(lower, "indentc=")) {
        def->indentc = flag_value(lower + 8);
    } else if (starts_with(lower, "tabsize=")) {
        read_limited("tabsize=", lower + 8, 1, 30, &def->tabsize);
    } else if (starts_with(lower, "realtabs=")) {
        read_limited("realtabs=", lower + 9, 0, 1, &def->realtabs);
    } else if (starts_with(lower, "keywords=")) {
        // Uses case_sensitive as it stands at this line, so case= must come before keywords= for
        // the words to keep their capitals.
        add_keywords(def, (def->case_sensitive ? line : lower) + 9);
    }
}

const char BUILTIN_WORDS[] = "shit fuck";

// Puts the definition at the head of the list before any of its entries are read. The list thus
// runs from the last definition to the first, and one left half-read by an error is still freed by
// free_syntax_defs.
SyntaxDef* new_definition() {
    SyntaxDef* def = new (std::nothrow) SyntaxDef;
    if (!def) return nullptr;
    def->builtin_words = true;
    def->next = syntax_defs;
    syntax_defs = def;
    return def;
}

}  // namespace

// Appends the words of text to the buckets of a table.
static void add_words(KeywordBucket* table, const char* text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (;;) {
        while (*p && !is_word_char(*p)) ++p;
        if (!*p) return;
        const unsigned char* start = p;
        while (*p && is_word_char(*p) && p - start < KEYWORD_LENGTH) ++p;
        // A run of 100 word characters becomes a word of 79 and then one of 21, as the next round
        // starts where this one stopped.
        size_t length = static_cast<size_t>(p - start);
        // "if" goes to bucket 0x69 ^ 0x66 = 15, and the single letter "x" to 120. Lookups must use
        // the same function to find the word.
        KeywordBucket& bucket = table[keyword_bucket(start[0], length > 1 ? start[1] : 0)];
        bucket.words.append(reinterpret_cast<const char*>(start), length);
        bucket.words.push_back('\0');
        ++bucket.count;
    }
}

void add_keywords(SyntaxDef* def, const char* text) {
    if (!def->keywords) {
        def->keywords.reset(new (std::nothrow) KeywordBucket[KEYWORD_BUCKETS]);
        if (!def->keywords) return;  // out of memory: the words are not highlighted
        // Once a definition has its own table, keywords_of no longer asks the shared one, so the
        // built-in words must be copied in here.
        if (def->builtin_words) add_words(def->keywords.get(), BUILTIN_WORDS);
    }
    add_words(def->keywords.get(), text);
}

// Reached through keywords_of for a definition without a table. Both results are static, so the
// returned reference stays valid; the built-in table is filled once, on first need.
const KeywordBucket& shared_keywords_of(const SyntaxDef* def, int bucket) {
    static const KeywordBucket none;
    if (!def->builtin_words) return none;
    static const std::unique_ptr<KeywordBucket[]> builtin = [] {
        std::unique_ptr<KeywordBucket[]> table(new KeywordBucket[KEYWORD_BUCKETS]);
        add_words(table.get(), BUILTIN_WORDS);
        return table;
    }();
    return builtin[bucket];
}

bool read_syntax_file_at(const std::string& path) {
    std::FILE* file = fopen_regular(path.c_str());
    if (!file) {
        if (errno == ENOENT) return true;
        message_box("\nError reading %s:\n%s\n", path.c_str(), error_text());
        return false;
    }
    char line[CONFIG_LINE_LENGTH + 1];
    char lower[CONFIG_LINE_LENGTH + 1];
    SyntaxDef* def = nullptr;
    int error = 0;
    for (bool more = true; more;) {
        // Cleared so that a value found after a failed read belongs to that read; EIO stands in
        // when none was set.
        errno = 0;
        // A last line without a line end still counts: more is false but line is not empty, so it
        // is handled before the loop stops.
        more = read_config_line(file, line);
        if (std::ferror(file)) {
            error = errno ? errno : EIO;
            break;
        }
        // The empty "line" met at the very end of the file is not a line of it.
        if (!more && !line[0]) break;
        std::memcpy(lower, line, sizeof line);
        to_lower_text(lower);
        // "end" closes the open definition; one with none open (a run of
        // "end" lines) makes no empty definition to close.
        if (std::strcmp(lower, "end") == 0) {
            def = nullptr;
            continue;
        }
        // The first line at the start of the file or after an "end" opens a definition, whatever
        // its key; no opening keyword is needed.
        if (!def && !(def = new_definition())) {
            error = ENOMEM;
            break;
        }
        read_syntax_entry(def, line, lower);
    }
    // The code is already saved in error, so fclose may change errno without spoiling the message.
    std::fclose(file);
    if (error) {
        message_box("\nError reading %s:\n%s\n", path.c_str(), error_text_for(error));
        return false;
    }
    return true;
}

bool read_syntax_file() { return read_syntax_file_at(find_data_file("vux.syn")); }

// Walks from the head of the list, so when several definitions match, the one latest in the file
// wins.
SyntaxDef* choose_syntax(const char* path, const Buffer* buffer) {
    for (SyntaxDef* def = syntax_defs; def; def = def->next) {
        if (match_extension(path, def->files, buffer)) return def;
        if (syntax_fallback_name[0] && match_extension(syntax_fallback_name, def->files, nullptr))
            return def;
    }
    return nullptr;
}

void free_syntax_defs() {
    while (SyntaxDef* def = syntax_defs) {
        // The head moves on before the delete, while next can still be read; the list ends up null
        // and ready for another read.
        syntax_defs = def->next;
        delete def;
    }
}
