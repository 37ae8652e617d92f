/*
 * Turns error numbers and integers into text, reads numbers back, compares and recases C strings,
 * and classifies single characters. The functions keep no state of their own; the error lookup
 * without an argument reads errno and hands it to the table, which falls back on the C library.
 * String functions work byte by byte on zero-terminated text and check no pointer for null. The
 * character tests take an int, so they can judge a typed code point as well as a byte.
 */
#include "util/text.h"

#include <cctype>
#include <cerrno>
#include <cstring>

const char* error_text_for(int number) {
    switch (number) {
        case EPERM: return "Operation not permitted";
        case ENOENT: return "No such file or directory";
        case ESRCH: return "No such process";
        case EINTR: return "Interrupted system call";
        case EIO: return "Input or output error";
        case ENXIO: return "No such device or address";
        case ENOEXEC: return "Unable to execute file";
        case EBADF: return "Bad file descriptor";
        case EAGAIN: return "Resource temporarily unavailable";
        case ENOMEM: return "Not enough memory";
        case EACCES: return "Permission denied";
        case EFAULT: return "Bad address";
        case EBUSY: return "Resource busy";
        case EEXIST: return "File exists";
        case EXDEV: return "Improper link";
        case ENODEV: return "No such device";
        case ENOTDIR: return "Not a directory";
        case EISDIR: return "Is a directory";
        case EINVAL: return "Invalid argument";
        case ENFILE: return "Too many open files in system";
        case EMFILE: return "Too many open files";
        case ENOTTY: return "Inappropriate I/O control operation";
        case EFBIG: return "File too big";
        case ENOSPC: return "No space left on drive";
        case ESPIPE: return "Invalid seek";
        case EROFS: return "Read-only file system";
        case EMLINK: return "Too many links";
        case EPIPE: return "Broken pipe";
        case EDEADLK: return "Resource deadlock avoided";
        case ENAMETOOLONG: return "File name too long";
        case ENOLCK: return "No locks available";
        case ENOSYS: return "Function not implemented";
        case ENOTEMPTY: return "Directory not empty";
        // This number lies outside the system's range, so strerror would have no text for it.
        case ERROR_NOT_REGULAR: return "Not a regular file";
        default: break;
    }
    // The system's own text for the rest (ELOOP, EDQUOT, ENOTSUP, ...).
    if (number > 0) {
        // strerror may reuse its buffer, so use or copy this text before the next call that could
        // overwrite it.
        const char* text = std::strerror(number);
        if (text && *text) return text;
    }
    return "Error";
}

// Call this before anything else that may set errno, or the message describes the later failure.
const char* error_text() { return error_text_for(errno); }

char* number_to_text(long value, char* buffer, int base) {
    if (base != 10 && base != 16) {
        std::strcpy(buffer, "itoa oops!");
        return buffer;
    }
    char digits[40];
    int n = 0;
    bool negative = base == 10 && value < 0;
    // Negating in unsigned arithmetic keeps the most negative long defined, where -value would
    // overflow.
    unsigned long magnitude = negative ? 0ul - static_cast<unsigned long>(value)
                                       : static_cast<unsigned long>(value);
    // Only the low 32 bits are shown: -1 gives FFFFFFFF, and no minus sign is written for this
    // base.
    if (base == 16) magnitude = static_cast<unsigned int>(value);  // 32-bit form, like itoa
    // Digits come out lowest first and are copied back in reverse below; testing at the end makes
    // 0 yield "0" rather than an empty string.
    do {
        digits[n++] = "0123456789ABCDEF"[magnitude % base];
        magnitude /= base;
    } while (magnitude);
    char* out = buffer;
    if (negative) *out++ = '-';
    while (n) *out++ = digits[--n];
    *out = 0;
    return buffer;
}

long parse_number(const char* text) {
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    int base = 10;
    if (text[0] == '0' && text[1] == 'x') {
        base = 16;
        text += 2;
    } else if (text[0] == '0') {
        // The leading 0 is left in place and read as an octal digit, so "0" alone still gives 0,
        // "010" gives 8 and "08" stops at the 8 with 0.
        base = 8;
    }
    long value = 0;
    for (;; ++text) {
        int c = static_cast<unsigned char>(*text);
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        if (digit >= base) break;
        // Saturate instead of overflowing on absurdly long digit runs.
        if (value > (0x7FFFFFFFFFFFFFFFL - digit) / base) value = 0x7FFFFFFFFFFFFFFFL;
        else value = value * base + digit;
    }
    // A saturated negative number ends at minus the largest long, one above the smallest long.
    return negative ? -value : value;
}

// The cast matters: tolower is undefined for negative values other than EOF, which a signed char
// above ASCII would give.
static int lower(int c) { return std::tolower(static_cast<unsigned char>(c)); }

int compare_nocase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        int ca = lower(*a), cb = lower(*b);
        // When one string ends first its 0 is compared with a positive value, so "ab" sorts before
        // "abc".
        if (ca != cb) return ca - cb;
        if (!ca) return 0;
    }
}

int compare_nocase_n(const char* a, const char* b, size_t n) {
    for (; n; --n, ++a, ++b) {
        // The end of a counts as a match, so the order of arguments matters: "ab" against "abc"
        // with n = 3 gives 0, while "abc" against "ab" gives a positive result.
        if (!*a) return 0;
        int ca = lower(*a), cb = lower(*b);
        if (ca != cb) return ca - cb;
    }
    return 0;
}

void to_lower_text(char* text) {
    for (; *text; ++text) *text = static_cast<char>(lower(*text));
}

void to_upper_text(char* text) {
    for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

bool is_number_char(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' ||
           c == 'X';
}

// Tests characters only, not their order: an empty string passes, and "-5" fails because of its
// sign.
bool all_number_chars(const char* text) {
    for (; *text; ++text)
        if (!is_number_char(static_cast<unsigned char>(*text))) return false;
    return true;
}

bool is_file_char(int c) {
    return !(c < 32 || c == '"' || c == '\'' || c == '<' || c == '>' || c >= 127);
}

bool is_file_char_no_space(int c) { return c != ' ' && is_file_char(c); }

// 127 to 0x9F stay excluded, since is_file_char refuses everything from 127 up.
bool is_file_name_char(int c) { return c >= 0xA0 || is_file_char(c); }

bool is_print_char(int c) { return (c >= 32 && c <= 126) || c >= 0xA0; }

bool is_any_char(int c) { return c != 0; }

bool is_word_char(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '#' || c == '$' || c == '\\';
}
