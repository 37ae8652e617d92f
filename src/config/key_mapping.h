// The command picker and the "Key mapping" command.
#pragma once
#include "loop/commands.h"

// Lets the user choose from the whole command list, starting on current (the
// first entry when no entry has it); the CommandId chosen, or -1.
CommandId pick_command(const char* title, CommandId current);
// The "Map Keys" box: binds each key pressed to a picked command until Esc or
// a mouse press.
void map_keys_command();
// Tests: the picker back at its initial geometry.
void reset_command_picker();
