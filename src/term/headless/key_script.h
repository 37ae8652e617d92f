// Key scripts of the headless host: what a person would type and click, one token at a time.
//
//   "text"          types its characters (UTF-8; \" and \\ inside; a line end types Enter)
//   Enter Esc Tab Backspace Space Up Down Left Right Home End PgUp PgDn Insert Delete F1-F10
//   x               a single character types that key (é, 日 too)
//   ctrl+ alt+ shift+   prefixes, combined: ctrl+shift+Right, alt+f, ctrl+q
//   alt             alt pressed and released alone
//   click:C,R rclick:C,R dclick:C,R drag:C,R-C,R move:C,R   the mouse, in cells
//   wait:MS         a pause
//   dump            the grid into the dump file
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class ScriptAction { key, alt, click, rclick, dclick, drag, move, wheelup, wheeldown, wait, dump };

struct ScriptToken {
    ScriptAction action = ScriptAction::key;
    // key: the raw event a window host would queue for it (KEY_UNICODE | code point
    // for a character from U+0080 on)
    int code = 0, modifiers = 0;
    bool shift = false;     // shift is reported held until the key was read
    bool hold_alt = false;  // alt is held first, so the editor sees it before the key
    // mouse: the cell, and for drag the cell it ends on
    int col = 0, row = 0, col2 = 0, row2 = 0;
    int ms = 0;
    // where the token starts in the script, from 1
    int line = 1, column = 1;
    bool operator==(const ScriptToken&) const = default;
};

struct KeyScript {
    std::vector<ScriptToken> tokens;
    std::string error;  // empty when the script is good
    int line = 0, column = 0;
    bool ok() const { return error.empty(); }
};

KeyScript parse_key_script(std::string_view text);
