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
CommandId key_command(long key);      // linear search; 0 when unbound
int lookup_key(long key);             // binary search; -1 when unbound
void install_default_keymap();
void free_keymap();
