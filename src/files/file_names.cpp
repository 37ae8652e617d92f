#include "files/file_names.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "model/buffer.h"
#include "util/text.h"

// Removes every "/../" together with the component before it.
static void resolve_parents(std::string& s) {
    for (;;) {
        size_t at = s.find("/../");
        if (at == std::string::npos) return;
        size_t before = at == 0 ? std::string::npos : s.rfind('/', at - 1);
        if (before == std::string::npos) s.erase(at, 3);
        else s.erase(before + 1, at + 4 - (before + 1));
    }
}

// Every "/./" becomes "/" (scanning on from each replacement catches "/././").
static void drop_current_dirs(std::string& s) {
    for (size_t at = 0; (at = s.find("/./", at)) != std::string::npos;) s.erase(at, 2);
}

bool normalise_path(std::string& path) {
    if (path.empty()) return true;
    bool ends_in_slash = path.back() == '/';
    std::string s;
    if (path[0] == '~') {
        const char* home = std::getenv("HOME");
        s = home ? home + path.substr(1) : path;
    } else if (path[0] == '/') {
        s = path;
    } else {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return false;
        s = cwd;
        if (s.back() != '/') s += '/';
        s += path;
    }
    // Runs of "/" are one "/", at the start too: there are no network paths.
    std::string collapsed;
    for (char c : s)
        if (!(c == '/' && !collapsed.empty() && collapsed.back() == '/')) collapsed += c;
    s = std::move(collapsed);
    // A final "." or ".." component is resolved like an inner one.
    bool added_slash = false;
    if (s.size() >= 2 && (s.ends_with("/.") || s.ends_with("/.."))) {
        s += '/';
        added_slash = true;
    }
    drop_current_dirs(s);
    resolve_parents(s);
    if (ends_in_slash && s.back() != '/') s += '/';
    if (added_slash && !ends_in_slash && s.size() > 1 && s.back() == '/') s.pop_back();
    if (s.size() > static_cast<size_t>(MAX_PATH_LEN)) {
        errno = ENAMETOOLONG;
        return false;
    }
    path = std::move(s);
    return true;
}

bool normalise_path(char* path) {
    std::string s(path, strnlen(path, MAX_PATH_LEN + 1));
    if (s.size() > static_cast<size_t>(MAX_PATH_LEN)) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (!normalise_path(s)) return false;
    std::memcpy(path, s.c_str(), s.size() + 1);
    return true;
}

const char* file_name_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

const char* extension_part(const char* path) {
    const char* name = file_name_part(path);
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : name + std::strlen(name);
}

static bool is_word_end(unsigned char c) { return c == ' ' || c == '\t'; }

// The interpreter named by a "#!" first line: the text after the last "/" of
// the leading run of letters, digits and "/". Empty when there is none. A script
// started through env ("#!/usr/bin/env python3") is named by the word env runs.
static std::string interpreter_of(const Buffer* buffer) {
    const Line* first = buffer->first_line;
    if (!first || first->length < 2 || first->text[0] != '#' || first->text[1] != '!') return {};
    const unsigned char* text = first->text;
    int length = first->length, i = 2;
    while (i < length && text[i] == ' ') ++i;
    int slash = -1;
    for (; i < length && (std::isalnum(text[i]) || text[i] == '/'); ++i)
        if (text[i] == '/') slash = i;
    if (slash < 0) return {};
    std::string name(reinterpret_cast<const char*>(text) + slash + 1, i - slash - 1);
    if (name != "env") return name;
    // env's own options ("-S") and variable settings ("LANG=C") come before the program.
    for (;;) {
        while (i < length && is_word_end(text[i])) ++i;
        int start = i;
        while (i < length && !is_word_end(text[i])) ++i;
        if (start == i) return name;
        std::string word(reinterpret_cast<const char*>(text) + start, i - start);
        if (word[0] == '-' || word.find('=') != std::string::npos) continue;
        size_t word_slash = word.rfind('/');
        if (word_slash != std::string::npos) word.erase(0, word_slash + 1);
        size_t end = 0;
        while (end < word.size() && std::isalnum(static_cast<unsigned char>(word[end]))) ++end;
        return end ? word.substr(0, end) : name;
    }
}

static bool is_list_separator(char c) { return c == ' ' || c == ',' || c == ';'; }

// A name without a dot (Makefile, Dockerfile) is matched by an item equal to the
// whole name; otherwise items are compared with the extension, or with the "#!"
// interpreter of a dotless name that no item names.
bool match_extension(const char* name, const char* list, const Buffer* buffer) {
    const char* base = file_name_part(name);
    const bool dotless = !std::strchr(base, '.');
    const size_t base_length = std::strlen(base);
    std::string extension = extension_part(name);
    std::string interpreter;
    if (extension.empty() && buffer) interpreter = interpreter_of(buffer);
    constexpr size_t ITEM_LENGTH = 10;
    for (const char* item = list; *item;) {
        while (is_list_separator(*item)) ++item;
        size_t run = 0;
        while (item[run] && !is_list_separator(item[run])) ++run;
        if (!run) break;
        if (run == 1 && (*item == '*' || *item == '?')) return true;
        if (dotless && base_length == run && compare_nocase_n(base, item, run) == 0) return true;
        item += run;
    }
    if (extension.empty()) extension = interpreter;
    while (*list) {
        while (is_list_separator(*list)) ++list;
        size_t length = 0;
        while (list[length] && !is_list_separator(list[length]) && length < ITEM_LENGTH) ++length;
        if (!length) break;
        if (length == 1 && (*list == '*' || *list == '?')) return true;
        if (extension.size() == length && compare_nocase_n(extension.c_str(), list, length) == 0) return true;
        list += length;
    }
    return false;
}
