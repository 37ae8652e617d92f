// The Tools menu built from the tool definitions.
#pragma once

// Recomputes the tool commands' names, the Tools pull-down and the tool flags.
void build_tools_menu();
