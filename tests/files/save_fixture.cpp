/*
 * Lets a test run a save to its end without a user: between SetUp and TearDown the scripted host
 * stands in for the real one, and a wait for input records the screen and then pushes one key. The
 * terminal is opened before the hosts are swapped, and the earlier host is put back before the
 * terminal closes.
 */
#include "save_fixture.h"

#include <fstream>
#include <iterator>

#include "files/load_file.h"
#include "files/safe_write.h"
#include "term/headless/headless_host.h"
#include "term/input.h"
#include "term/screen.h"

void AnsweringSaveHost::editor_waiting() {
    // A key already queued is left to be read first, so a second wait neither uses up another
    // scripted key nor records the screen twice.
    if (queued_keys() || (keys.empty() && !esc_when_done)) return;
    screens.push_back(HeadlessHost::grid_text(false));
    int key = 27;
    if (!keys.empty()) {
        key = keys.front();
        keys.pop_front();
    }
    term_push_key(key, 0);
}

void SaveTest::SetUp() {
    FilesTest::SetUp();
    term_open(screen.height);
    saved_host = host;
    host = &answers;
    safe_write_force_in_place = false;
}

void SaveTest::TearDown() {
    host = saved_host;
    term_flush_keys();
    safe_write_force_in_place = false;
    term_close();
    FilesTest::TearDown();
}

std::string SaveTest::read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool SaveTest::was_shown(const std::string& text) const {
    for (const std::string& s : answers.screens)
        if (s.find(text) != std::string::npos) return true;
    return false;
}

Buffer* SaveTest::load(const std::string& name, uint32_t open_flags) {
    EXPECT_EQ(load_file(name.c_str(), open_flags), 0) << name;
    return current_buffer();
}

struct stat SaveTest::stat_of(const std::string& path) {
    struct stat st {};
    // lstat describes a symlink itself, not its target; inode 0 marks a failed call.
    if (lstat(path.c_str(), &st) != 0) st.st_ino = 0;
    return st;
}
