// A scripted host around an 80 x 25 grid, a fresh game and a state directory of its own.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../ui/ui_fixture.h"
#include "games/blocks_game.h"

// Points XDG_STATE_HOME at a temporary directory for each test, so record files are written there
// and not in the user's own state directory.
class GamesTest : public UiTest {
protected:
    std::filesystem::path state_home;
    std::string saved_state_home;
    bool had_state_home = false;

    void SetUp() override {
        UiTest::SetUp();
        reset_blocks_game();
        if (const char* old = std::getenv("XDG_STATE_HOME")) {
            // Kept apart from the string because a variable set to an empty value must come back
            // empty, not unset.
            had_state_home = true;
            saved_state_home = old;
        }
        // The process id and the test name keep test processes running side by side out of each
        // other's directories.
        state_home = std::filesystem::temp_directory_path() /
                     ("vux-games-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(state_home);
        std::filesystem::create_directories(state_home);
        setenv("XDG_STATE_HOME", state_home.c_str(), 1);
    }
    void TearDown() override {
        if (had_state_home) setenv("XDG_STATE_HOME", saved_state_home.c_str(), 1);
        else unsetenv("XDG_STATE_HOME");
        std::filesystem::remove_all(state_home);
        reset_blocks_game();
        UiTest::TearDown();
    }
};
