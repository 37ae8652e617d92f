// A private configuration directory and a host that records message boxes.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "config/syntax_def.h"
#include "loop/keymap.h"
#include "loop/loop_state.h"
#include "term/host.h"
#include "../support/quiet_host.h"

// Keeps a copy of each message text, so a test can read it after the caller's buffer is gone.
class RecordingHost : public QuietHost {
public:
    std::vector<std::string> boxes;
    void message_box(const char* text) override { boxes.push_back(text); }
};

// Points VUX_HOME and the global host at per-test objects and clears the global settings, keymap
// and syntax definitions both before and after the test, so no test sees another's state.
class ConfigTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    RecordingHost recorder;
    Host* saved_host = nullptr;
    std::string saved_home;
    bool had_home = false;

    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array.
        char name[] = "/tmp/vux-config-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        // The value is copied before setenv can invalidate the pointer. The flag tells an unset
        // variable from an empty one, so that TearDown can restore either.
        if (const char* home = std::getenv("VUX_HOME")) had_home = true, saved_home = home;
        setenv("VUX_HOME", name, 1);
        // An empty vux.syn keeps any installed one out of the tests.
        write_file("vux.syn", "");
        saved_host = host;
        host = &recorder;
        reset_config();
        free_keymap();
        free_syntax_defs();
        syntax_fallback_name[0] = 0;
    }
    void TearDown() override {
        // recorder is destroyed with the fixture, so the global must stop pointing to it here.
        host = saved_host;
        free_keymap();
        free_syntax_defs();
        reset_config();
        syntax_fallback_name[0] = 0;
        if (had_home) setenv("VUX_HOME", saved_home.c_str(), 1);
        else unsetenv("VUX_HOME");
        std::filesystem::remove_all(dir);
    }
    void write_file(const char* name, const std::string& bytes) {
        // The stream closes on return, so the bytes are in the file before a test loads it.
        std::ofstream out(dir / name, std::ios::binary);
        out << bytes;
    }
    std::string read_file(const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The recorded message boxes, joined.
    std::string boxes() {
        std::string all;
        for (const std::string& box : recorder.boxes) all += box;
        return all;
    }
};
