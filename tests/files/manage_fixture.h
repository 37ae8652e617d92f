// File management tests: a private temporary directory made the current
// directory, a scripted host that answers boxes, a screen with its display,
// and an empty buffer list.
#pragma once
#include <filesystem>
#include <string>

#include "../support/scratch_directory.h"
#include "../ui/ui_fixture.h"

struct Buffer;

class ManageTest : public UiTest {
protected:
    ScratchDirectory scratch;
    const std::filesystem::path& dir = scratch.dir;
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return (dir / name).string(); }
    // Writes the file, making its directories.
    void write(const std::string& name, const std::string& bytes) const;
    // The buffer names in list order, relative to the directory where they lie below it.
    std::string list_names() const;
    std::string relative(const char* name) const;
    // The whole grid as text rows joined by newlines.
    static std::string screen_rows();
};
