/*
 * Runs the key mapping command against the built-in keymap with scripted input. The command waits
 * for a key, opens a command picker for it, and then waits for the next key until Esc ends it. The
 * tests check the binding in memory and, where it changed, also the Keymap line in the written
 * configuration.
 */
#include <cstdio>
#include <string>

#include "config/config.h"
#include "dialog_fixture.h"
#include "loop/commands.h"
#include "term/screen.h"

namespace {

constexpr KeyCode CTRL_A = 0x1E01;

class KeyMappingTest : public ConfigDialogTest {
protected:
    void SetUp() override {
        ConfigDialogTest::SetUp();
        install_default_keymap();
    }
    void ctrl_a() { key(1, MOD_CTRL); }
    // Writes the configuration into memory. The buffer and its size are final only once the stream
    // is closed, and the buffer is then the caller's to free, so the text is copied out first.
    static std::string written_config() {
        char* text = nullptr;
        size_t size = 0;
        FILE* file = open_memstream(&text, &size);
        write_config(file);
        std::fclose(file);
        std::string result(text, size);
        std::free(text);
        return result;
    }
};

TEST_F(KeyMappingTest, PickedCommandIsBoundAndWritten) {
    ASSERT_EQ(key_command(CTRL_A), C_AUTO_INDENT);
    ctrl_a();
    // The picker opens titled by the key, on the key's command.
    peek([] {
        EXPECT_EQ(row_text(2, 23, 26), "+-Map key 7681 (ascii 1)--");
        // The box starts at row 2 and its items at row 4, so this is the item at index 8.
        EXPECT_NE(row_text(2 + 2 + 8, 27, 11).find("Auto indent"), std::string::npos);
        EXPECT_EQ(attr_at(26, 2 + 2 + 8), NormCol);
    });
    chars("u");  // "Undo"
    enter();
    // The box waits for the next key.
    peek([] { EXPECT_EQ(row_text(11, 25, 20), "Press the key to map"); });
    esc();
    map_keys_command();
    EXPECT_EQ(key_command(CTRL_A), C_UNDO);
    EXPECT_NE(written_config().find("Keymap=7681:9\r\n"), std::string::npos);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(KeyMappingTest, NothingRemovesTheBinding) {
    ctrl_a();
    special(VK_HOME);  // "Nothing"
    enter();
    chars("x");
    chars("t");  // "Transpose"
    enter();
    esc();
    map_keys_command();
    EXPECT_EQ(lookup_key(CTRL_A), -1);
    EXPECT_EQ(key_command('x'), C_TRANSPOSE);
    std::string written = written_config();
    // The unbound key is written with command 0; a line left out would let the built-in binding
    // return on the next load.
    EXPECT_NE(written.find("Keymap=7681:0\r\n"), std::string::npos);
    EXPECT_NE(written.find("Keymap=120:17\r\n"), std::string::npos);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(KeyMappingTest, CancelledPickerKeepsTheBinding) {
    ctrl_a();
    special(VK_HOME);
    // The first Esc closes the picker, the second ends the mapping command.
    esc();
    esc();
    map_keys_command();
    EXPECT_EQ(key_command(CTRL_A), C_AUTO_INDENT);
    EXPECT_TRUE(script_used_exactly());
}

TEST_F(KeyMappingTest, MousePressEndsLikeEsc) {
    click(10, 10);
    map_keys_command();
    EXPECT_EQ(key_command(CTRL_A), C_AUTO_INDENT);
    EXPECT_EQ(screen.attr, NormCol);
    EXPECT_TRUE(script.steps.size() <= 1);  // the release may be left unread
}

}  // namespace
