// The menu bar along the top row and its pull-down menus.
#pragma once

// Runs the menu bar; the chosen CommandId, or -1 when cancelled.
int run_menu_bar();
