// ToolDef: one slot of the Tools menu, "Name|command template", at most 79
// characters, kept in ToolText (vux.cfg keys Tool0 ... ToolF).
#pragma once

constexpr int TOOL_COUNT = 16;
constexpr int TOOL_NAME_SIZE = 41;  // menu names: 40 characters

// The characters before the first "|" (at most 40) into name; empty when the
// definition starts with "|" or has none.
void tool_menu_name(const char* definition, char* name);
// The template after the first "|"; null when there is no "|".
const char* tool_template(const char* definition);
// True when the template asks for the word under the cursor (a %w token).
bool tool_uses_word(const char* definition);
