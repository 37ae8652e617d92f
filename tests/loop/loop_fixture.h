// A command table whose handlers only record what ran, for driving the main
// loop with pushed keys. Quit ends the loop by freeing every buffer.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "loop/commands.h"
#include "loop/key_reader.h"
#include "loop/keymap.h"
#include "loop/loop_state.h"
#include "model/buffer.h"
#include "display/text_window.h"
#include "term/input.h"
#include "term/screen.h"

struct Ran {
    CommandId command;
    KeyCode key;
    bool operator==(const Ran&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Ran& ran) {
    return out << "{" << ran.command << ", 0x" << std::hex << ran.key << std::dec << "}";
}

inline std::vector<Ran> ran_commands;
inline std::vector<std::pair<std::string, uint32_t>> buffers_at_quit;

template <int I>
void recording_handler(KeyCode key) {
    ran_commands.push_back({I, key});
    if (I == C_QUIT) {
        buffers_at_quit.clear();
        for (int i = 0; i < buffer_count; ++i) buffers_at_quit.push_back({buffers[i]->name, buffers[i]->flags});
        free_all_buffers();
    }
}

template <int... I>
void install_recording_handlers(std::integer_sequence<int, I...>) {
    ((command_table[I].handler = recording_handler<I>), ...);
}

struct LoopFixture : ::testing::Test {
    Command saved[COMMAND_COUNT];
    void SetUp() override {
        std::copy(command_table, command_table + COMMAND_COUNT, saved);
        install_recording_handlers(std::make_integer_sequence<int, COMMAND_COUNT>{});
        ran_commands.clear();
        buffers_at_quit.clear();
        free_all_buffers();
        reset_loop_state();
        reset_key_reader();
        reset_input();
        free_keymap();
        install_default_keymap();
    }
    // The grid and the display, for tests that run the main loop itself.
    bool screen_opened = false;
    void open_screen() {
        ASSERT_TRUE(term_open(25));
        ASSERT_TRUE(display_setup());
        screen_opened = true;
    }
    void TearDown() override {
        if (screen_opened) {
            display_release();
            term_close();
        }
        std::copy(saved, saved + COMMAND_COUNT, command_table);
        free_all_buffers();
        reset_key_reader();
        reset_loop_state();
        reset_input();
        free_keymap();
    }
    // Keys to be read in this order (push_key puts each in front).
    static void feed(std::initializer_list<KeyCode> keys) {
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) push_key(*it);
    }
    // Lets the handler of one command run for real.
    void keep_handler(CommandId id) { command_table[id].handler = saved[id].handler; }
};

constexpr KeyCode CTRL_Q = 0x1011;
