#include "model/line.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "model/buffer.h"

namespace {

// Builds the current buffer from texts, linking lines as an unfolded list.
struct BufferGuard {
    std::vector<Line*> lines;
    Buffer* buffer;
    explicit BufferGuard(const std::vector<std::string>& texts) {
        free_all_buffers();
        buffer = new_buffer("test", 0);
        free_line(buffer->first_line);
        Line* prev = nullptr;
        for (const std::string& t : texts) {
            Line* line = new_line(static_cast<int>(t.size()));
            std::memcpy(line->text, t.data(), t.size());
            line->set_display_prev(prev);
            if (prev) prev->link_next(line);
            lines.push_back(line);
            prev = line;
        }
        buffer->first_line = buffer->top_line = buffer->cursor_line = lines[0];
        insert_buffer_first(buffer);
    }
    ~BufferGuard() { free_all_buffers(); }
    // Folds lines[first+1 .. last] under lines[first].
    void fold(size_t first, size_t last) {
        Line* header = lines[first];
        Line* after = last + 1 < lines.size() ? lines[last + 1] : nullptr;
        header->set_display_next(after);
        if (after) after->set_display_prev(header);
    }
};

}  // namespace

TEST(NewLine, LengthLimit) {
    Line* line = new_line(MAX_LINE);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->length, MAX_LINE);
    EXPECT_EQ(line->end_state, -1);
    free_line(line);
    EXPECT_EQ(new_line(MAX_LINE + 1), nullptr);  // "Line too long"
}

TEST(ResizeLine, GrowsWithSpareAndShrinksOnlyWithFourSpare) {
    Line* line = new_line(10);
    EXPECT_TRUE(resize_line(line, 11));
    EXPECT_EQ(line->capacity(), 15);
    EXPECT_TRUE(resize_line(line, 13));  // inside capacity: no reallocation
    EXPECT_EQ(line->capacity(), 15);
    EXPECT_TRUE(resize_line(line, 12));  // 3 spare: kept
    EXPECT_EQ(line->capacity(), 15);
    EXPECT_TRUE(resize_line(line, 5));  // 10 spare: shrinks exactly
    EXPECT_EQ(line->capacity(), 5);
    line->length = 5;
    EXPECT_FALSE(resize_line(line, MAX_LINE - 3));  // n + 4 > 0x7FFF
    EXPECT_EQ(line->capacity(), 5);
    EXPECT_EQ(line->length, 5);
    EXPECT_TRUE(resize_line(line, MAX_LINE - 4));
    EXPECT_EQ(line->capacity(), MAX_LINE);
    // Not into the spare bytes either: once shrunk, such a line could not grow back.
    line->length = MAX_TEXT;
    EXPECT_FALSE(resize_line(line, MAX_TEXT + 1));
    EXPECT_EQ(line->length, MAX_TEXT);
    EXPECT_TRUE(resize_line(line, MAX_TEXT)) << "shrinking or keeping the length never fails";
    free_line(line);
}

// A page mapped at a distance from a line record within [least, most] (null
// if none could be mapped there), to hold a load-block text near or far.
unsigned char* page_at_distance(const Line* line, uintptr_t least, uintptr_t most) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(line);
    for (uintptr_t gap = least; gap <= most && gap; gap *= 2) {
        for (uintptr_t hint : {at + gap, at - gap}) {
            void* page = mmap(reinterpret_cast<void*>(hint & ~uintptr_t{0xFFF}), 4096, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (page == MAP_FAILED) continue;
            const uintptr_t got = reinterpret_cast<uintptr_t>(page);
            const uintptr_t distance = got > at ? got - at : at - got;
            if (distance >= least && distance <= most) return static_cast<unsigned char*>(page);
            munmap(page, 4096);
        }
    }
    return nullptr;
}

// Block texts near the record, far from it and short enough to live in the
// record: each reads back, keeps its place while it does not grow, and moves
// to its own allocation when it does.
TEST(ResizeLine, TextInLoadBlockMovesToItsOwnAllocation) {
    Line* probe = allocate_line_record();
    // The probe keeps its slab, where the lines below are made too.
    unsigned char* far_block = page_at_distance(probe, uintptr_t{16} << 30, uintptr_t{1} << 44);
    unsigned char* near_block = page_at_distance(probe, uintptr_t{64} << 20, uintptr_t{1} << 30);
    ASSERT_NE(far_block, nullptr);
    ASSERT_NE(near_block, nullptr);
    std::memcpy(far_block, "abcdefgh", 8);
    std::memcpy(near_block, "abcdefgh", 8);
    struct Case {
        unsigned char* block;
        int length;
        int place;
    };
    for (Case c : {Case{near_block, 8, TEXT_NEAR}, Case{far_block, 8, TEXT_FAR}, Case{near_block, 3, TEXT_INLINE}}) {
        SCOPED_TRACE(c.place);
        Line* line = allocate_line_record();
        line->length = static_cast<uint16_t>(c.length);
        ASSERT_TRUE(set_block_text(line, c.block, c.length));
        EXPECT_EQ(line->text_place, c.place);
        EXPECT_EQ(line->text_in_block(), c.place != TEXT_INLINE);
        EXPECT_EQ(line->capacity(), c.length);
        EXPECT_EQ(static_cast<unsigned char*>(line->text) == c.block, c.place != TEXT_INLINE);
        EXPECT_EQ(std::memcmp(line->text, "abcdefgh", c.length), 0);
        line->length = static_cast<uint16_t>(c.length - 1);
        ASSERT_TRUE(resize_line(line, c.length - 1));
        EXPECT_EQ(static_cast<unsigned char*>(line->text) == c.block, c.place != TEXT_INLINE) << "shrinking moves nothing";
        ASSERT_TRUE(resize_line(line, 9));
        EXPECT_NE(static_cast<unsigned char*>(line->text), c.block);
        EXPECT_EQ(std::memcmp(line->text, "abcdefgh", c.length - 1), 0);
        EXPECT_FALSE(line->text_in_block());
        EXPECT_EQ(line->capacity(), 13);
        free_line(line);
    }
    EXPECT_EQ(std::memcmp(far_block, "abcdefgh", 8), 0) << "the block itself is left alone";
    munmap(far_block, 4096);
    munmap(near_block, 4096);
    release_line_record(probe);
}

// A line of a few bytes keeps them in its record: the text reads and writes
// there, and growing it copies them out.
TEST(NewLine, ShortTextLivesInTheRecord) {
    Line* line = new_line(INLINE_TEXT);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text_place, TEXT_INLINE);
    std::memcpy(line->text, "wxyz", INLINE_TEXT);
    Line* other = new_line(INLINE_TEXT);
    std::memcpy(other->text, "1234", INLINE_TEXT);
    EXPECT_EQ(std::memcmp(line->text, "wxyz", INLINE_TEXT), 0) << "records do not share text";
    ASSERT_TRUE(resize_line(line, INLINE_TEXT + 1));
    line->text[INLINE_TEXT] = '!';
    line->length = INLINE_TEXT + 1;
    EXPECT_EQ(std::memcmp(line->text, "wxyz!", INLINE_TEXT + 1), 0);
    ASSERT_TRUE(resize_line(other, 0));
    EXPECT_EQ(static_cast<unsigned char*>(other->text), nullptr);
    EXPECT_EQ(other->capacity(), 0);
    free_line(line);
    free_line(other);
    Line* empty = new_line(0);
    EXPECT_EQ(empty->text_place, TEXT_NONE);
    free_line(empty);
}

TEST(LineLinks, LineBeforeVisibleLineAndReveal) {
    BufferGuard b({"0", "1", "2", "3", "4", "5"});
    b.fold(1, 4);  // 1 hides 2..4
    b.fold(2, 3);  // 2 hides 3 (nested)
    b.lines[2]->set_display_next(b.lines[4]);
    b.lines[4]->set_display_prev(b.lines[2]);
    b.lines[5]->set_display_prev(b.lines[1]);
    // The line after a closed fold: its true predecessor is the last hidden line.
    EXPECT_EQ(line_before(b.lines[5]), b.lines[4]);
    EXPECT_EQ(line_before(b.lines[0]), nullptr);
    EXPECT_EQ(visible_line(b.lines[3]), b.lines[1]);  // inside two folds: the outer header
    EXPECT_EQ(visible_line(b.lines[5]), b.lines[5]);

    reveal(b.lines[3]);  // opens both folds
    for (size_t i = 0; i + 1 < b.lines.size(); ++i) EXPECT_EQ(b.lines[i]->display_next(), b.lines[i + 1]) << i;
    EXPECT_EQ(b.lines[5]->display_prev(), b.lines[4]);
}

TEST(LineLinks, RevealOfFoldHeaderOpensItAndUnfoldOfPlainLineDoesNothing) {
    BufferGuard b({"a", "b", "c"});
    b.fold(0, 1);
    b.buffer->visible_count = 7;
    unfold(b.lines[2]);  // not a header
    EXPECT_EQ(b.buffer->visible_count, 7);
    reveal(b.lines[0]);
    EXPECT_EQ(b.lines[0]->display_next(), b.lines[1]);
    EXPECT_EQ(b.lines[2]->display_prev(), b.lines[1]);
    EXPECT_EQ(b.buffer->visible_count, -1);
}

TEST(LineLinks, CursorLineNumberUsesAndUpdatesTheCache) {
    BufferGuard b({"a", "b", "c", "d"});
    b.buffer->cursor_line = b.lines[2];
    EXPECT_EQ(cursor_line_number(), 3);
    b.buffer->cursor_line = b.lines[3];
    EXPECT_EQ(cursor_line_number(), 4);
    b.buffer->cursor_line = b.lines[2];
    EXPECT_EQ(cursor_line_number(), 3);
    b.buffer->line_number_cache = -1;
    b.buffer->cursor_line = b.lines[0];
    EXPECT_EQ(cursor_line_number(), 1);
}

TEST(DisplayColumns, TabsIndentAndBinary) {
    reset_config();  // TabSize 4
    BufferGuard b({"\tab\tc", "  \t x", " \t "});
    struct Case {
        int line, index, column;
    } cases[] = {{0, 0, 0}, {0, 1, 4}, {0, 3, 6}, {0, 4, 8}, {0, 99, 9}, {1, 3, 4}};
    for (const Case& c : cases) EXPECT_EQ(display_column(b.lines[c.line], c.index), c.column);
    EXPECT_EQ(indent_length(b.lines[1]), 4);
    EXPECT_EQ(indent_width(b.lines[1]), 5);
    EXPECT_EQ(indent_width(b.lines[2]), 5);  // blanks only: the whole width
    b.buffer->flags |= BUF_BINARY;
    EXPECT_EQ(display_column(b.lines[0], 4), 4);
}

// The rule byte by byte: a tab moves to the next multiple of the tab size,
// every other byte (and, in binary mode, a tab too) takes one column.
int reference_column(const std::string& text, int index, int tab, bool binary) {
    int column = 0;
    for (int i = 0; i < index && i < static_cast<int>(text.size()); ++i)
        column += text[i] == '\t' && !binary ? tab - column % tab : 1;
    return column;
}

TEST(DisplayColumns, AgreeWithTheByteRuleOnLongLinesAndTabRuns) {
    unsigned seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 40; ++round) {
        std::string text;
        int length = static_cast<int>(next() % 3000);
        for (int i = 0; i < length; ++i) {
            int pick = static_cast<int>(next() % 10);
            text += pick < 2 ? '\t' : pick < 4 ? ' ' : static_cast<char>('a' + pick);
        }
        if (round % 5 == 0) text += "\t\t\t";  // a run of tabs at the very end
        BufferGuard b({text});
        for (int tab : {1, 3, 4, 8}) {
            for (bool binary : {false, true}) {
                for (int index : {-2, 0, 1, length / 3, length / 2, length, static_cast<int>(text.size()),
                                  static_cast<int>(text.size()) + 7}) {
                    EXPECT_EQ(display_column_in(b.lines[0], index, tab, binary),
                              reference_column(text, index, tab, binary))
                        << "round " << round << " tab " << tab << " index " << index;
                }
            }
        }
    }
}

TEST(KillBuffer, CreatedOnDemandAndRefusedWhenTheListIsFull) {
    free_all_buffers();
    Buffer* kill = get_kill_buffer();
    ASSERT_NE(kill, nullptr);
    EXPECT_STREQ(kill->name, "kill");
    EXPECT_EQ(kill->flags, static_cast<uint32_t>(BUF_KILL | BUF_UNIX | BUF_UTF8));
    EXPECT_EQ(get_kill_buffer(), kill);
    free_all_buffers();
    for (int i = 0; i < MAX_BUFFERS; ++i) append_buffer(new_buffer("f", 0));
    EXPECT_EQ(get_kill_buffer(), nullptr);  // "Too many open files"
    EXPECT_EQ(buffer_count, MAX_BUFFERS);
    free_all_buffers();
}

TEST(KillBuffer, ClearEmptiesOrRemovesButSparesTheCurrentOne) {
    free_all_buffers();
    insert_buffer_first(new_buffer("file", 0));
    Buffer* kill = get_kill_buffer();
    Line* second = new_line(3);
    std::memcpy(second->text, "xyz", 3);
    kill->first_line->link_next(second);
    second->set_display_prev(kill->first_line);
    clear_kill_buffer(false);
    EXPECT_EQ(kill->first_line->next(), nullptr);
    EXPECT_EQ(kill->first_line->length, 0);

    make_current(1);  // the kill buffer is current: left alone
    Line* again = new_line(1);
    again->text[0] = 'q';
    kill->first_line->link_next(again);
    again->set_display_prev(kill->first_line);
    clear_kill_buffer(true);
    EXPECT_EQ(buffer_count, 2);
    EXPECT_EQ(kill->first_line->next(), again);
    make_current(1);
    clear_kill_buffer(true);
    EXPECT_EQ(buffer_count, 1);
    free_all_buffers();
}
