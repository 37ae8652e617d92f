// The drawing pass, which classifies every byte of a line, and the scan that
// only follows the block-comment state for lines not on the screen.
#include <cstdint>
#include <cstring>

#include "config/syntax_def.h"
#include "display/highlight.h"

namespace {

constexpr int MARK_OPEN1 = 1, MARK_OPEN2 = 2, MARK_CLOSE1 = 3, MARK_CLOSE2 = 4;

// Keyword characters, as a table: the drawing pass asks for every byte of a run.
struct WordTable {
    bool is[256] = {};
    constexpr WordTable() {
        for (int c = 0; c < 256; ++c)
            is[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '#' || c == '$' || c == '\\';
    }
};
constexpr WordTable word_chars;

inline unsigned char lowered(unsigned char c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; }

inline bool is_delimiter(const SyntaxDef* def, int b) { return b == def->string1 || b == def->string2; }

// match_marker, with the first byte (as match_marker compares it: lowered
// without case sensitivity) compared before any call: most bytes begin no marker.
inline bool marker_at(const char* marker, unsigned char first, const unsigned char* text, int available, bool exact) {
    return static_cast<unsigned char>(marker[0]) == first && match_marker(marker, text, available, exact);
}

inline int marker_length(const char* marker) { return static_cast<int>(std::strlen(marker)); }


// The bytes that may begin a marker or a string: the scan passes over the
// others with one look at a table instead of a try of every marker.
struct StartBytes {
    uint64_t bits[4] = {};
    void add(int c) {
        if (c >= 0 && c < 256) bits[c >> 6] |= uint64_t{1} << (c & 63);
    }
    // A marker's first byte as match_marker compares it: also in upper case
    // unless the syntax is case-sensitive.
    void add_marker(const char* marker, bool exact) {
        unsigned char c = static_cast<unsigned char>(marker[0]);
        if (!c) return;
        add(c);
        if (!exact && c >= 'a' && c <= 'z') add(c - 32);
    }
    bool has(unsigned char c) const { return bits[c >> 6] >> (c & 63) & 1; }
};

}  // namespace

bool match_marker(const char* marker, const unsigned char* text, int available, bool case_sensitive) {
    if (!marker[0] || available <= 0) return false;
    for (int i = 0; marker[i]; ++i) {
        if (i >= available) return false;
        unsigned char c = case_sensitive ? text[i] : lowered(text[i]);
        if (c != static_cast<unsigned char>(marker[i])) return false;
    }
    return true;
}

void classify_byte(Highlight& h, Line* line, const unsigned char* line_text, int index, const SyntaxDef* def) {
    const unsigned char* text = line_text + index;
    int b = text[0];
    int available = line->length - index;
    bool exact = def->case_sensitive;
    unsigned char first = exact ? static_cast<unsigned char>(b) : lowered(static_cast<unsigned char>(b));
    if (h.flags & CLASS_COMMENT) {
        if (h.state == 1 && marker_at(def->closecomment1, first, text, available, exact)) {
            h.run = marker_length(def->closecomment1);
            h.state = 0;
            line->comment_mark = MARK_CLOSE1;
        } else if (h.state == 2 && marker_at(def->closecomment2, first, text, available, exact)) {
            h.run = marker_length(def->closecomment2);
            h.state = 0;
            line->comment_mark = MARK_CLOSE2;
        }
        return;
    }
    if (h.flags & CLASS_STRING) {
        if (b == h.quote && h.escaped != def->escape) h.run = 1;
        return;
    }
    if (is_delimiter(def, b)) {
        h.flags |= CLASS_STRING;
        h.quote = b;
    } else if (marker_at(def->opencomment1, first, text, available, exact)) {
        h.flags |= CLASS_COMMENT;
        h.state = 1;
        line->comment_mark = MARK_OPEN1;
    } else if (marker_at(def->opencomment2, first, text, available, exact)) {
        h.flags |= CLASS_COMMENT;
        h.state = 2;
        line->comment_mark = MARK_OPEN2;
    } else if ((def->indentc || index == 0) && (marker_at(def->eolcomment1, first, text, available, exact) ||
                                                 marker_at(def->eolcomment2, first, text, available, exact))) {
        h.flags |= CLASS_COMMENT;
    } else if (def->symbols[b]) {
        h.flags |= CLASS_SYMBOL;
    } else {
        h.flags &= ~CLASS_SYMBOL;
        if (!word_chars.is[b]) return;
        int run = 1;
        while (run < available && word_chars.is[text[run]]) ++run;
        h.run = run;
        if (is_keyword(def, text, run)) h.flags |= CLASS_KEYWORD;
        else if (is_number(def, text, run)) h.flags |= CLASS_NUMBER;
    }
}

bool scan_line(Line* line, int& state, const SyntaxDef* def) {
    if (!def) return false;
    switch (line->comment_mark) {
    case MARK_OPEN1:
        if (state == 0) state = 1;
        break;
    case MARK_OPEN2:
        if (state == 0) state = 2;
        break;
    case MARK_CLOSE1:
        if (state == 1) state = 0;
        break;
    case MARK_CLOSE2:
        if (state == 2) state = 0;
        break;
    case -1: {
        line->comment_mark = 0;
        const unsigned char* text = line->text;
        int length = line->length;
        bool exact = def->case_sensitive;
        bool in_string = false;
        int quote = 0, previous = 0, escaped = 0;
        StartBytes outside, closing[2];
        outside.add(def->string1);
        outside.add(def->string2);
        outside.add_marker(def->opencomment1, exact);
        outside.add_marker(def->opencomment2, exact);
        outside.add_marker(def->eolcomment1, exact);
        outside.add_marker(def->eolcomment2, exact);
        closing[0].add_marker(def->closecomment1, exact);
        closing[1].add_marker(def->closecomment2, exact);
        for (int i = 0; i < length;) {
            if (!in_string) {
                // Bytes that begin no marker and no string change nothing but the
                // escape state, which outside a string is the byte before: passed at once.
                const StartBytes& starts = state == 1 || state == 2 ? closing[state - 1] : outside;
                int from = i;
                while (i < length && !starts.has(text[i])) ++i;
                if (i == length) break;
                if (i > from) previous = text[i - 1];
            }
            int b = text[i];
            escaped = next_escaped(escaped, previous, in_string, def);
            previous = b;
            int available = length - i;
            int step = 1;
            if (state == 1 || state == 2) {
                const char* close = state == 1 ? def->closecomment1 : def->closecomment2;
                if (match_marker(close, text + i, available, exact)) {
                    line->comment_mark = static_cast<int8_t>(state == 1 ? MARK_CLOSE1 : MARK_CLOSE2);
                    state = 0;
                    step = marker_length(close);
                    previous = text[i + step - 1];
                }
            } else if (in_string) {
                if (b == quote && escaped != def->escape) in_string = false;
            } else if (is_delimiter(def, b)) {
                in_string = true;
                quote = b;
            } else if (match_marker(def->opencomment1, text + i, available, exact)) {
                // Only the marker's first byte is passed, as in the drawing pass,
                // so that both agree on text like /*/.
                state = 1;
                line->comment_mark = MARK_OPEN1;
            } else if (match_marker(def->opencomment2, text + i, available, exact)) {
                state = 2;
                line->comment_mark = MARK_OPEN2;
            } else if ((def->indentc || i == 0) && (match_marker(def->eolcomment1, text + i, available, exact) ||
                                                     match_marker(def->eolcomment2, text + i, available, exact))) {
                break;
            }
            i += step;
        }
        break;
    }
    default:
        break;
    }
    if (state == line->end_state) return false;
    line->end_state = static_cast<int8_t>(state);
    return true;
}
