/*
 * Gives every test an empty buffer list, reset loop and selector state, a scratch directory and a
 * display, and takes them down again afterwards. The helpers write files below that directory and
 * turn buffer names and the screen into plain strings to compare.
 */
#include "manage_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "display/text_window.h"
#include "term/screen.h"
#include "loop/loop_state.h"
#include "model/buffer.h"
#include "ui/file_selector.h"

void ManageTest::SetUp() {
    UiTest::SetUp();
    free_all_buffers();
    reset_loop_state();
    reset_file_selector();
    ASSERT_TRUE(scratch.enter("vux-manage"));
    ASSERT_TRUE(display_setup());
}

// The base class is torn down last, since its set-up ran first.
void ManageTest::TearDown() {
    free_all_buffers();
    display_release();
    reset_file_selector();
    scratch.leave();
    UiTest::TearDown();
}

void ManageTest::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path file = dir / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string ManageTest::relative(const char* name) const {
    // The slash belongs to the prefix so that a sibling directory whose name merely begins the
    // same is not cut.
    std::string prefix = dir.string() + "/";
    std::string text = name;
    return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

std::string ManageTest::list_names() const {
    std::string names;
    for (int i = 0; i < buffer_count; ++i) names += (i ? " " : "") + relative(buffers[i]->name);
    return names;
}

std::string ManageTest::screen_rows() {
    std::string text;
    for (int row = 0; row < screen.height; ++row) text += row_text(row) + "\n";
    return text;
}
