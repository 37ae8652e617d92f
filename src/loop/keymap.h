// The keymap: sorted (KeyCode, CommandId) pairs.
#pragma once
#include <vector>

#include "loop/commands.h"

struct KeyBinding {
    long key;  // compared as a signed integer; vux.cfg may name any integer
    CommandId command;
};

extern std::vector<KeyBinding> keymap;

void set_key(long key, CommandId id);
// The same for many changes at once, in their order (the last change of a key
// wins): one sort and one merge, where a set_key each would cost a shift of
// the table each (vux.cfg files with keys in descending order).
void set_keys(std::vector<KeyBinding>& changes);
CommandId key_command(long key);      // linear search; 0 when unbound
int lookup_key(long key);             // binary search; -1 when unbound
void install_default_keymap();
void free_keymap();
