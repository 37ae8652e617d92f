// Number and text conversion, case-insensitive comparison, character tests.
#pragma once
#include <cstddef>

// vux's own error number beside the system's: a FIFO, socket or device where
// only a regular file will do.
constexpr int ERROR_NOT_REGULAR = 0x10000;

// Message for the current errno (the system's text for numbers without one of
// vux's own, "Error" for 0 and below).
const char* error_text();
const char* error_text_for(int number);

// Writes value in base 10 (signed) or 16 (upper case, no prefix) into buffer,
// which must hold 34 bytes; any other base writes "itoa oops!".
char* number_to_text(long value, char* buffer, int base);

// Optional "-", then "0x" hex, leading "0" octal, else decimal; stops silently
// at the first character that is not a digit of the base.
long parse_number(const char* text);

int compare_nocase(const char* a, const char* b);
int compare_nocase_n(const char* a, const char* b, size_t n);
void to_lower_text(char* text);
void to_upper_text(char* text);

bool is_number_char(int c);
bool all_number_chars(const char* text);

// Character filters of the prompts.
bool is_file_char(int c);
bool is_file_char_no_space(int c);
// is_file_char, and a typed character from U+00A0 on (file names are UTF-8).
bool is_file_name_char(int c);
// Printable ASCII, and a typed character from U+00A0 on (settings and names are UTF-8).
bool is_print_char(int c);
bool is_any_char(int c);

// Word characters: A-Z a-z 0-9 _ # $ and backslash.
bool is_word_char(int c);
