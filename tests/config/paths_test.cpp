/*
 * Checks where configuration, state and data files are looked for, and that missing directories
 * get made. Tests change variables through set(), which records the old value first, and TearDown
 * puts the values back, so the tests can share one process environment. Those that need real files
 * work in a fresh directory under /tmp, named by mkdtemp and removed at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/paths.h"

namespace {

// Sets or unsets environment variables for one test and puts them back after it.
class EnvironmentTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copied before the change, since setenv may invalidate the pointer from getenv; nullopt
        // marks a name that was unset, as distinct from empty.
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    void TearDown() override {
        // Newest first, so a name set twice ends with its oldest value: VUX_HOME goes back to
        // /tmp/vh, then to what it was before the test.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }
};

TEST_F(EnvironmentTest, ConfigDirectory) {
    set("HOME", "/home/someone");
    set("VUX_HOME", "/tmp/vh");
    set("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(config_dir(), "/tmp/vh");
    set("VUX_HOME", nullptr);
    EXPECT_EQ(config_dir(), "/xdg/vux");
    set("XDG_CONFIG_HOME", "relative/dir");
    // A relative XDG path counts as unset, so HOME decides.
    EXPECT_EQ(config_dir(), "/home/someone/.config/vux");
    set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(config_dir(), "/home/someone/.config/vux");
}

TEST_F(EnvironmentTest, StateDirectory) {
    set("HOME", "/home/someone");
    set("XDG_STATE_HOME", "/state");
    EXPECT_EQ(state_dir(), "/state/vux");
    set("XDG_STATE_HOME", "state");
    EXPECT_EQ(state_dir(), "/home/someone/.local/state/vux");
}

TEST_F(EnvironmentTest, DataFilesComeFromTheConfigDirectoryFirst) {
    char name[] = "/tmp/vux-paths-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    set("VUX_HOME", name);
    std::string own = std::string(name) + "/vux.syn";
    // The new directory is still empty, so the search falls through to data_dir().
    EXPECT_EQ(find_data_file("vux.syn"), data_dir() + "/vux.syn");
    std::ofstream(own) << "end\n";
    EXPECT_EQ(find_data_file("vux.syn"), own);
    std::filesystem::remove_all(name);
}

TEST_F(EnvironmentTest, MakeDirsCreatesParents) {
    char name[] = "/tmp/vux-paths-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    std::string deep = std::string(name) + "/a/b//c/";
    EXPECT_TRUE(make_dirs(deep));
    EXPECT_TRUE(std::filesystem::is_directory(std::string(name) + "/a/b/c"));
    EXPECT_TRUE(make_dirs(deep));  // already there
    std::ofstream(std::string(name) + "/file") << "x";
    // Cleared so that a value left by an earlier call can't pass for the ENOTDIR expected below.
    errno = 0;
    EXPECT_FALSE(make_dirs(std::string(name) + "/file/sub"));
    EXPECT_EQ(errno, ENOTDIR);
    std::filesystem::remove_all(name);
}

}  // namespace
