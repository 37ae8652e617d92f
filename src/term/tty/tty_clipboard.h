// The terminal host's clipboard: vux's own copy, OSC 52, and wl-copy/xclip when present.
#pragma once
#include <string>

struct TtyClipboard {
    std::string own;  // what vux copied last (or pasted from outside)
    // Sequence that hands text to the terminal's clipboard (OSC 52, base64).
    static std::string osc52(const char* bytes, size_t length);
    bool put(const char* bytes, size_t length, std::string& terminal_out);
    bool get(std::string& text);
    bool has_text();
};

std::string base64(const unsigned char* data, size_t length);
