// The about box: the logo and version in a framed box until a key or a click.
#pragma once

constexpr int ABOUT_LINES = 16;
// The box's text; each backslash switches between the keyword and normal colour.
extern const char* const about_text[ABOUT_LINES];

// The "About VUX" command.
void about_command();
