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
#include "../support/quiet_host.h"

struct AnsweringSaveHost : public QuietHost {
    // Answered in turn; once they are used up, Esc (or nothing, so that an
    // abort check lets a long job go on).
    std::deque<int> keys;
    bool esc_when_done = true;
    std::vector<std::string> screens;
    void editor_waiting() override;
    void editor_idle() override { editor_waiting(); }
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
