// The binary character picker: any byte 0-255 from a 16 x 16 table, or by its
// two hexadecimal digits.
#pragma once

// Runs the picker; the chosen byte, or -1 when cancelled. It reopens on the
// byte chosen last.
int pick_binary_char();
// Tests: the picker back on byte 0.
void reset_binary_char();
