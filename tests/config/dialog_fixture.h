// The script host of the ui tests, with every configuration dialog back on
// its first item.
#pragma once
#include "../ui/ui_fixture.h"
#include "config/colors_dialog.h"
#include "config/key_mapping.h"
#include "config/mouse_commands.h"
#include "config/options_dialog.h"
#include "config/tools_dialog.h"
#include "loop/keymap.h"
#include "tools/tools_menu.h"

class ConfigDialogTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        reset_options_dialog();
        reset_tools_dialog();
        reset_popup_editor();
        reset_colors_dialog();
        reset_command_picker();
    }
    void TearDown() override {
        free_keymap();
        // "Edit tools menu" renames the tool commands; later tests expect the
        // names of the default tools.
        reset_config();
        build_tools_menu();
        UiTest::TearDown();
    }
    // Moves the highlight of a one-column dialog to item index.
    void item(int index) {
        special(VK_HOME);
        for (int i = 0; i < index; ++i) special(VK_DOWN);
    }
    void enter() { special(VK_ENTER); }
    void esc() { key(27); }
};
