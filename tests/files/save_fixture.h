// Saving tests: a private directory (FilesTest), a real grid, and a host that
// answers each wait for input with the next scripted key and keeps the screen
// it was shown, so alerts and questions can be read back.
#pragma once
#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "term/host.h"

struct AnsweringSaveHost : Host {
    // Answered in turn; once they are used up, Esc (or nothing, so that an
    // abort check lets a long job go on).
    std::deque<int> keys;
    bool esc_when_done = true;
    std::vector<std::string> screens;
    void repaint() override {}
    void set_title(const char*) override {}
    void show_pointer(bool) override {}
    void move_pointer(int, int) override {}
    int cell_width() const override { return 8; }
    int cell_height() const override { return 16; }
    int shift_state() override { return 0; }
    void editor_waiting() override;
    void editor_idle() override { editor_waiting(); }
    bool clipboard_has_text() override { return false; }
    bool clipboard_put_text(const char*, size_t) override { return false; }
    bool clipboard_get_text(std::string&) override { return false; }
    void message_box(const char*) override {}
};

class SaveTest : public FilesTest {
protected:
    AnsweringSaveHost answers;
    Host* saved_host = nullptr;
    void SetUp() override;
    void TearDown() override;
    std::string read(const std::string& name) const;
    // True when some screen shown while waiting held the text.
    bool was_shown(const std::string& text) const;
    // Loads the file as the current buffer, with these settings.
    Buffer* load(const std::string& name, uint32_t open_flags = 0);
    static struct stat stat_of(const std::string& path);
};
