// The menu bar along the top row and its pull-down menus.
#pragma once
#include "loop/commands.h"
#include "ui/dialog.h"

// Runs the menu bar; the chosen CommandId, or -1 when cancelled.
int run_menu_bar();
// Draws the bar alone (the top row while ShowMenu is on).
void draw_menu_bar();

// The command list of the menus and the command picker: text = name, value =
// CommandId, comment = description. The pull-downs are windows onto runs of it.
extern MenuItem command_list[COMMAND_LIST_SIZE];
// Refreshes the tool entries' names (tool_names, or the names in ToolText).
void update_command_list();

constexpr int PULL_DOWN_COUNT = 7;
enum : int { FILE_MENU, EDIT_MENU, SEARCH_MENU, MISC_MENU, TOOLS_MENU, CONFIG_MENU, HELP_MENU };
extern Dialog menu_bar;
// The Tools pull-down's count, rows, height, width and item_width are set from
// the tool definitions.
extern Dialog pull_downs[PULL_DOWN_COUNT];
// The alt keys of the titles, in pull-down order.
extern const KeyCode menu_alt_keys[PULL_DOWN_COUNT];

// Tests: every menu back to its first entry and initial geometry.
void reset_menus();
