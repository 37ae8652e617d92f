/*
 * Turns the text of a key script into a flat list of tokens, or into one error with its line and
 * column. Parser walks the text once: a quote starts a string, which becomes one key token per
 * character, and anything else is a word up to the next white space, tried as a command or mouse
 * action first and as a key with prefixes last. The first failure ends the loop in run and empties
 * the token list, so a caller gets the whole script or none of it.
 */
#include "term/headless/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

#include "term/keys.h"
#include "util/utf8.h"

namespace {

struct NamedKey {
    const char* name;
    int code;
};

// Esc, Tab, Backspace and Space carry character codes, the others codes offset by KEY_SPECIAL, as
// translate_key expects. F2 to F9 count up from VK_F1, so those codes must be consecutive.
const NamedKey named_keys[] = {
    {"Enter", KEY_SPECIAL + VK_ENTER}, {"Esc", 27},        {"Tab", 9},
    {"Backspace", 8},                  {"Space", ' '},     {"Up", KEY_SPECIAL + VK_UP},
    {"Down", KEY_SPECIAL + VK_DOWN},   {"Left", KEY_SPECIAL + VK_LEFT},
    {"Right", KEY_SPECIAL + VK_RIGHT}, {"Home", KEY_SPECIAL + VK_HOME},
    {"End", KEY_SPECIAL + VK_END},     {"PgUp", KEY_SPECIAL + VK_PGUP},
    {"PgDn", KEY_SPECIAL + VK_PGDN},   {"Insert", KEY_SPECIAL + VK_INSERT},
    {"Delete", KEY_SPECIAL + VK_DELETE},
    {"F1", KEY_SPECIAL + VK_F1},       {"F2", KEY_SPECIAL + VK_F1 + 1}, {"F3", KEY_SPECIAL + VK_F1 + 2},
    {"F4", KEY_SPECIAL + VK_F1 + 3},   {"F5", KEY_SPECIAL + VK_F1 + 4}, {"F6", KEY_SPECIAL + VK_F1 + 5},
    {"F7", KEY_SPECIAL + VK_F1 + 6},   {"F8", KEY_SPECIAL + VK_F1 + 7}, {"F9", KEY_SPECIAL + VK_F1 + 8},
    {"F10", KEY_SPECIAL + VK_F10},
};

// The casts keep bytes from 0x80 on non-negative, as tolower requires.
bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool starts_nocase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equal_nocase(text.substr(0, prefix.size()), prefix);
}

// One character of the script as the raw event a host queues when it is typed: UTF-8
// from U+0080 on as KEY_UNICODE | code point; a byte that is not UTF-8 stands for
// itself, a code page 437 byte. Sets length.
int script_char(std::string_view text, size_t& length) {
    uint32_t cp;
    // No UTF-8 sequence is longer than four bytes. The text must not be empty, as the bad-byte
    // path reads text[0]; both callers have at least one byte left.
    int n = static_cast<int>(std::min(text.size(), size_t{4}));
    length = static_cast<size_t>(utf8_decode(reinterpret_cast<const unsigned char*>(text.data()), n, 0, cp));
    if (cp >= UTF8_BAD_BYTE) return static_cast<unsigned char>(text[0]);
    return cp < 0x80 ? static_cast<int>(cp) : KEY_UNICODE | static_cast<int>(cp);
}

// The character ctrl gives with a key, as a keyboard layout produces it. The
// characters of ctrl+M and ctrl+J (13 and 10) are dropped by every host.
std::optional<int> control_char(int c) {
    // The bound comes first because isalpha is defined only for unsigned char values and EOF.
    if (c >= 128 || c == 'm' || c == 'M' || c == 'j' || c == 'J') return std::nullopt;
    // Letters keep their low five bits: q is upper-cased to 0x51 and gives 0x11, the same as Q.
    if (std::isalpha(c)) return std::toupper(c) & 0x1F;
    switch (c) {
        case '@': return 0;
        case '[': return 27;
        case '\\': return 28;
        case ']': return 29;
        case '^': return 30;
        case '_': return 31;
        default: return std::nullopt;
    }
}

bool parse_int(std::string_view text, int& value) {
    // Six digits keep the value at 999999 or below, so it cannot overflow an int. After a failure
    // value may hold the digits read so far, 12 for "12x", so the result has to be checked first.
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Splits at the first comma: 12,5 gives column 12 and row 5, while 1,2,3 fails because 2,3 is not
// a number.
bool parse_cell(std::string_view text, int& col, int& row) {
    size_t comma = text.find(',');
    return comma != std::string_view::npos && parse_int(text.substr(0, comma), col) &&
           parse_int(text.substr(comma + 1), row);
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    KeyScript run() {
        while (error_.empty()) {
            skip_space();
            if (pos_ >= text_.size()) break;
            start_line_ = line_;
            start_column_ = column_;
            if (text_[pos_] == '"')
                string_token();
            else
                word_token();
        }
        if (!error_.empty()) {
            script_.tokens.clear();
            script_.error = error_;
            script_.line = error_line_;
            script_.column = error_column_;
        }
        return std::move(script_);
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1, column_ = 1;
    int start_line_ = 1, start_column_ = 1;
    KeyScript script_;
    std::string error_;
    int error_line_ = 0, error_column_ = 0;

    // Movement of pos_ goes through here so that line_ and column_ stay in step with it. It stops
    // at the end of the text, however large n is.
    void advance(size_t n = 1) {
        for (size_t i = 0; i < n && pos_ < text_.size(); ++i, ++pos_) {
            if (text_[pos_] == '\n') {
                ++line_;
                column_ = 1;
            } else if ((static_cast<unsigned char>(text_[pos_]) & 0xC0) != 0x80) {
                ++column_;  // columns count characters, not the bytes of UTF-8
            }
        }
    }

    void skip_space() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) advance();
    }

    // The position is the token's start, not pos_: an unterminated string is reported at its
    // opening quote.
    void fail(std::string message) {
        error_ = std::move(message);
        error_line_ = start_line_;
        error_column_ = start_column_;
    }

    ScriptToken token(ScriptAction action) {
        ScriptToken t;
        t.action = action;
        t.line = start_line_;
        t.column = start_column_;
        return t;
    }

    void add_key(int code, int modifiers, bool shift, bool hold_alt) {
        ScriptToken t = token(ScriptAction::key);
        t.code = code;
        t.modifiers = modifiers;
        t.shift = shift;
        t.hold_alt = hold_alt;
        script_.tokens.push_back(t);
    }

    // All keys of a string bear the position of its opening quote. The closing quote needs no
    // white space after it, so "ab"Enter is a string and then a key.
    void string_token() {
        advance();  // the opening quote
        for (;;) {
            if (pos_ >= text_.size()) return fail("unterminated string");
            char c = text_[pos_];
            if (c == '"') {
                advance();
                return;
            }
            // Any other backslash falls through and is typed itself, so \n in a string gives a
            // backslash and an n.
            if (c == '\\' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == '"' || text_[pos_ + 1] == '\\')) {
                add_key(static_cast<unsigned char>(text_[pos_ + 1]), 0, false, false);
                advance(2);
                continue;
            }
            // Dropped so that a CR LF line end types a single Enter.
            if (c == '\r') {
                advance();
                continue;
            }
            if (c == '\n') {
                add_key(KEY_SPECIAL + VK_ENTER, 0, false, false);
                advance();
                continue;
            }
            size_t length;
            add_key(script_char(text_.substr(pos_), length), 0, false, false);
            advance(length);
        }
    }

    void word_token() {
        size_t end = pos_;
        while (end < text_.size() && !std::isspace(static_cast<unsigned char>(text_[end]))) ++end;
        std::string_view word = text_.substr(pos_, end - pos_);
        advance(end - pos_);
        if (!mouse_or_command(word)) key_token(word);
    }

    // True means the word is taken, even with bad arguments: on false key_token would run and
    // replace the error with its own.
    bool mouse_or_command(std::string_view word) {
        if (equal_nocase(word, "dump")) {
            script_.tokens.push_back(token(ScriptAction::dump));
            return true;
        }
        if (equal_nocase(word, "alt")) {
            script_.tokens.push_back(token(ScriptAction::alt));
            return true;
        }
        static const struct {
            const char* prefix;
            ScriptAction action;
        } actions[] = {{"click:", ScriptAction::click},   {"rclick:", ScriptAction::rclick},
                       {"dclick:", ScriptAction::dclick}, {"drag:", ScriptAction::drag},
                       {"move:", ScriptAction::move},     {"wait:", ScriptAction::wait},
                       {"wheelup:", ScriptAction::wheelup}, {"wheeldown:", ScriptAction::wheeldown}};
        for (const auto& a : actions) {
            std::string_view prefix = a.prefix;
            if (!starts_nocase(word, prefix)) continue;
            std::string_view rest = word.substr(prefix.size());
            ScriptToken t = token(a.action);
            bool good;
            if (a.action == ScriptAction::wait) {
                good = parse_int(rest, t.ms);
            } else if (a.action == ScriptAction::drag) {
                // drag:1,2-30,4 splits into 1,2 and 30,4. Numbers have no sign, so the first dash
                // can only be the separator.
                size_t dash = rest.find('-');
                good = dash != std::string_view::npos && parse_cell(rest.substr(0, dash), t.col, t.row) &&
                       parse_cell(rest.substr(dash + 1), t.col2, t.row2);
            } else {
                good = parse_cell(rest, t.col, t.row);
            }
            if (!good) {
                fail("bad " + std::string(prefix.substr(0, prefix.size() - 1)) + " \"" + std::string(word) + "\"");
                return true;
            }
            script_.tokens.push_back(t);
            return true;
        }
        return false;
    }

    void key_token(std::string_view word) {
        bool ctrl = false, alt = false, shift = false;
        std::string_view rest = word;
        for (;;) {
            // The size tests demand a character after the prefix, so rest never becomes empty:
            // alt++ is alt with the plus key, while alt+ alone stays whole and ends as an unknown
            // key. Prefixes may come in any order.
            if (rest.size() > 5 && starts_nocase(rest, "ctrl+")) {
                ctrl = true;
                rest.remove_prefix(5);
            } else if (rest.size() > 4 && starts_nocase(rest, "alt+")) {
                alt = true;
                rest.remove_prefix(4);
            } else if (rest.size() > 6 && starts_nocase(rest, "shift+")) {
                shift = true;
                rest.remove_prefix(6);
            } else {
                break;
            }
        }
        // Shift stays out of the mask and travels in its own field: translate_key compares
        // modifiers for equality, so an extra bit would miss its ctrl rows.
        int modifiers = (ctrl ? MOD_CTRL : 0) | (alt ? MOD_ALT : 0);
        size_t length;
        int c = script_char(rest, length);
        if (length == rest.size()) {
            if (ctrl) {
                std::optional<int> control = control_char(c);
                if (!control) return fail("ctrl+" + std::string(rest) + " types nothing");
                c = *control;
            } else if (shift && c < 128 && std::isalpha(c)) {
                // Only ASCII letters change: shift+a types A, while shift+1 keeps the code of 1
                // and just carries the shift flag.
                c = std::toupper(c);
            }
            return add_key(c, modifiers, shift, alt);
        }
        for (const NamedKey& key : named_keys) {
            if (!equal_nocase(rest, key.name)) continue;
            int code = key.code;
            // translate_key tells 127 apart from 8, which is plain Backspace and also what ctrl+h
            // gives.
            if (code == 8 && ctrl) code = 127;
            return add_key(code, modifiers, shift, alt);
        }
        fail("unknown key \"" + std::string(word) + "\"");
    }
};

}  // namespace

KeyScript parse_key_script(std::string_view text) { return Parser(text).run(); }
