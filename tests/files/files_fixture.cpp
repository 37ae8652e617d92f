/*
 * Sets up and clears away the surroundings of the file tests, and turns buffers and directories
 * into plain values that can be compared. A test writes its input into the scratch directory,
 * loads it and compares the lines, or takes a snapshot before and after to show that the disk is
 * unchanged. Buffers, the record limit and the host are shared by the whole program, so teardown
 * has to put them back.
 */
#include "files_fixture.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "config/config.h"
#include "files/load_pass.h"
#include "model/line_pool.h"

void FilesTest::SetUp() {
    BufferTest::SetUp();
    // If this fails, GoogleTest skips the test body but still calls TearDown.
    ASSERT_TRUE(scratch.enter("vux-files"));
    line_record_limit = 0;
}

void FilesTest::TearDown() {
    // Dropped before the buffers are freed, since an unfinished pass is still filling one of them.
    abandon_load_pass();
    free_all_buffers();
    // A test that stops at a failed ASSERT may leave its limit in force, which would starve the
    // next test of line records.
    line_record_limit = 0;
    scratch.leave();
    BufferTest::TearDown();
}

void FilesTest::write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps line ends as given, and the stream closes on return, so the bytes are in
    // the file before a test loads it.
    std::ofstream out(dir / name, std::ios::binary);
    out << bytes;
}

std::map<std::string, std::string> FilesTest::snapshot() const {
    std::map<std::string, std::string> files;
    for (auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        std::string key = entry.path().lexically_relative(dir).string();
        // Links are asked about first because is_regular_file follows them. Recording the target
        // also works for a link that leads nowhere.
        if (entry.is_symlink()) files[key] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[key] = std::string(std::istreambuf_iterator<char>(in), {});
        } else files[key] = "<dir>";
    }
    return files;
}

std::vector<std::string> buffer_lines(const Buffer* buffer) {
    std::vector<std::string> lines;
    // Follows next() rather than display_next(), so lines hidden in a fold are included. Taking
    // the length from the line keeps NUL bytes.
    for (const Line* line = buffer->first_line; line; line = line->next())
        lines.emplace_back(line->chars(), line->length);
    return lines;
}

void expect_fresh_lines(const Buffer* buffer) {
    ASSERT_NE(buffer->first_line, nullptr);
    EXPECT_EQ(buffer->top_line, buffer->first_line);
    EXPECT_EQ(buffer->cursor_line, buffer->first_line);
    EXPECT_EQ(buffer->cursor_index, 0);
    EXPECT_EQ(buffer->anchor_line, nullptr);
    EXPECT_EQ(buffer->undo, nullptr);
    EXPECT_FALSE(buffer->flags & BUF_MODIFIED);
    const Line* previous = nullptr;
    int tag = 1;
    for (const Line* line = buffer->first_line; line; line = line->next(), ++tag) {
        EXPECT_EQ(line->display_prev(), previous);
        EXPECT_EQ(line->display_next(), line->next());
        EXPECT_EQ(line->tag(), tag);
        // A loaded line has no spare room, so an edit that lengthens it must call resize_line
        // first. An empty line, and no other, has a null text.
        EXPECT_EQ(line->capacity(), line->length);
        EXPECT_EQ(line->text == nullptr, line->length == 0);
        previous = line;
    }
}

void expect_truncated_part(const Buffer* buffer, size_t at_least, size_t fewer_than,
                           const std::function<std::string(size_t)>& line_text) {
    EXPECT_TRUE(buffer->flags & BUF_TRUNCATED);
    std::vector<std::string> lines = buffer_lines(buffer);
    // Both bounds are exclusive: 100 and 5000 allow 101 to 4999 lines.
    ASSERT_GT(lines.size(), at_least);
    ASSERT_LT(lines.size(), fewer_than);
    EXPECT_EQ(buffer->line_count, static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], line_text(i));
}

std::string case_name(const char* what) {
    std::string name;
    // The cast matters because isalnum is undefined for negative values other than EOF. "CR LF"
    // becomes "CR_LF", and descriptions differing only in punctuation would clash, as GoogleTest
    // wants unique names.
    for (const char* p = what; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

void AnsweringFilesTest::SetUp() {
    FilesTest::SetUp();
    saved_host = host;
    host = &answering;
}

void AnsweringFilesTest::TearDown() {
    // The answering host is a member of the test and dies with it, so the global pointer must not
    // keep it. Keys it queued that nobody read are flushed, or the next test would receive them.
    host = saved_host;
    term_flush_keys();
    FilesTest::TearDown();
}
