// The tables of vux.cfg keys shared by the reader and the writer.
#pragma once
#include "config/config.h"

struct ConfigKey {
    const char* name;        // as written: "TabSize"
    const char* match;       // as recognised on the lower-cased line, with its "="
    int* number;             // a numeric value, or
    char* text;              // an extension list (EXT_LIST_SIZE bytes)
    int low, high;           // range of a numeric value
    int fallback;            // default of a numeric value
    const char* fallback_text;
};

extern const ConfigKey option_keys[];
extern const int option_key_count;
extern const ConfigKey colour_keys[];
extern const int colour_key_count;
extern const char* const default_tools[16];

constexpr int COMMAND_LOW = 0;
constexpr int COMMAND_HIGH = 86;

// Copies at most 79 characters of text into an EXT_LIST_SIZE field.
void copy_config_text(char* target, const char* text);
