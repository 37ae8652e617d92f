// Buffers built from text for tests, made current in the buffer list.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/buffer.h"

// A buffer holding these lines (at least one), put at entry 0 of the buffer list.
Buffer* make_current_buffer(const std::vector<std::string>& lines, uint32_t flags = 0);
// The line numbered n (1-based, file order).
Line* line_at(const Buffer* buffer, int n);
// 1-based file-order number of a line of the buffer, 0 when it is not there.
int line_number_of(const Buffer* buffer, const Line* line);
std::string line_text(const Line* line);
// Closes a fold hiding lines first + 1 ... last under line first. Inner folds
// are closed before the folds around them.
void close_fold(Buffer* buffer, int first, int last);

// Fresh configuration, an 80 x 25 screen and an empty buffer list.
class BufferTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void set_screen_size(int width, int height);
};
