// A private temporary directory, made the current directory, with fresh
// configuration values, a screen and an empty buffer list.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/buffer.h"
#include "../support/buffer_fixture.h"
#include "../support/quiet_host.h"
#include "../support/scratch_directory.h"
#include "term/input.h"

class FilesTest : public BufferTest {
protected:
    ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.dir;
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void write(const std::string& name, const std::string& bytes) const;
    // Every file below the directory with its contents.
    std::map<std::string, std::string> snapshot() const;
};

std::vector<std::string> buffer_lines(const Buffer* buffer);
// A test name made of a case's description: letters and digits, '_' for the rest.
std::string case_name(const char* what);
// The line links, tags and display links are those of a fresh load.
void expect_fresh_lines(const Buffer* buffer);
// A load cut short by lack of memory kept a first part of the file: more than
// at_least lines and fewer than fewer_than, line i being line_text(i).
void expect_truncated_part(const Buffer* buffer, size_t at_least, size_t fewer_than,
                           const std::function<std::string(size_t)>& line_text);

// Answers every wait for input with one key, as a user dismissing a box would.
class AnsweringHost : public QuietHost {
public:
    int answer = 27;
    void editor_waiting() override {
        if (!queued_keys()) term_push_key(answer, 0);
    }
    void editor_idle() override { editor_waiting(); }
};

// A files test with every wait for input answered by AnsweringHost.
class AnsweringFilesTest : public FilesTest {
protected:
    AnsweringHost answering;
    Host* saved_host = nullptr;
    void SetUp() override;
    void TearDown() override;
};
