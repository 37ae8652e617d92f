// A big file shown before it is all read: whatever steps it is read in, the
// buffer ends as a load at once leaves it, and its first screen is final from
// the start.
#include <map>
#include <string>
#include <vector>

#include "files/load_file.h"
#include "files/load_pass.h"
#include "edit/folding.h"
#include "files/file_manager.h"
#include "files/file_names.h"
#include "files_fixture.h"
#include "model/line_pool.h"
#include "term/screen.h"

namespace {

using Lines = std::vector<std::string>;

// C-like text folded by indentation: the first function's body is long, so
// its fold reaches past the first read.
std::string c_text(int functions, int first_body) {
    std::string text;
    for (int f = 0; f < functions; ++f) {
        text += "int function_" + std::to_string(f) + "(void)\n{\n";
        int body = f == 0 ? first_body : 3 + f % 5;
        for (int i = 0; i < body; ++i) text += "    value += " + std::to_string(i) + ";\n";
        text += "}\n\n";
    }
    return text;
}

std::string numbered(int lines, const std::string& tail, const char* end = "\n") {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " caf\xC3\xA9" + end;
    return text + tail;
}

struct StepCase {
    const char* what;
    std::string bytes;
    uint32_t open_flags;
};

const StepCase step_cases[] = {
    {"folded C, the first fold longer than the first read", c_text(400, 300), OPEN_FOLD},
    {"folded C with the whole file one fold", c_text(1, 3000), OPEN_FOLD},
    {"UTF-8 with a final line end", numbered(3000, ""), 0},
    {"UTF-8 without a final line end", numbered(3000, "last"), 0},
    // Only the whole text decides the encoding and the line ends.
    {"a byte that is no UTF-8 near the end", numbered(3000, "bad \x80 byte\n"), 0},
    {"a sequence the end of the file cuts", numbered(3000, "cut \xE6\x97"), 0},
    {"CR line ends after LF ones", numbered(3000, numbered(5, "", "\r")), 0},
    {"LF line ends after CR ones", numbered(3000, numbered(5, "", "\n"), "\r"), 0},
    {"long lines split", numbered(200, std::string(40000, 'x') + "\n" + numbered(200, "")), 0},
    {"empty lines only", std::string(200000, '\n'), 0},
    {"binary", numbered(3000, "\x01\x02"), OPEN_BINARY},
    {"hex", numbered(2000, "\xFF"), OPEN_HEX},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }

// What a buffer shows and keeps: every line, the visible lines (by index), the
// flags the text decides, the count and the last line.
struct Shape {
    Lines lines;
    std::vector<int> visible;
    uint32_t flags = 0;
    int line_count = 0;
    std::string last;
};

void expect_same(const Shape& a, const Shape& b) {
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.visible, b.visible);
    EXPECT_EQ(a.flags, b.flags);
    EXPECT_EQ(a.line_count, b.line_count);
    EXPECT_EQ(a.last, b.last);
}

Shape shape_of(const Buffer* buffer, long visible_limit = -1) {
    Shape shape;
    std::map<const Line*, int> index;
    for (const Line* line = buffer->first_line; line; line = line->next()) {
        index[line] = static_cast<int>(shape.lines.size());
        shape.lines.emplace_back(line->chars(), line->length);
    }
    for (const Line* line = buffer->first_line; line && visible_limit != 0; line = line->display_next(), --visible_limit)
        shape.visible.push_back(index[line]);
    shape.flags = buffer->flags;
    shape.line_count = buffer->line_count;
    shape.last = std::string(buffer->last_line->chars(), buffer->last_line->length);
    return shape;
}

class LoadPass : public AnsweringFilesTest, public ::testing::WithParamInterface<StepCase> {
protected:
    long saved_lines = first_read_lines, saved_bytes = first_read_bytes;
    void SetUp() override {
        AnsweringFilesTest::SetUp();
        first_read_lines = 7;
        first_read_bytes = 64;
    }
    void TearDown() override {
        first_read_lines = saved_lines;
        first_read_bytes = saved_bytes;
        AnsweringFilesTest::TearDown();
    }
    // The file loaded at once, then closed again: all of it, or as far as a
    // screen of visible lines.
    Shape loaded_at_once(const char* name, uint32_t flags, long visible_limit = -1) {
        EXPECT_EQ(load_file(name, flags), 0);
        EXPECT_FALSE(load_pass_pending());
        if (visible_limit < 0) finish_fold_pass();
        Shape shape = shape_of(buffers[0], visible_limit);
        free_all_buffers();
        return shape;
    }
};

TEST_P(LoadPass, EndsAsALoadAtOnce) {
    const StepCase& c = GetParam();
    write("f.c", c.bytes);
    const Shape whole = loaded_at_once("f.c", c.open_flags);
    const Shape first_screen = loaded_at_once("f.c", c.open_flags, screen.height);
    for (bool in_idle_steps : {true, false}) {
        SCOPED_TRACE(in_idle_steps ? "read on in idle steps" : "read on at once");
        ASSERT_EQ(load_file("f.c", c.open_flags | OPEN_IN_STEPS), 0);
        Buffer* buffer = buffers[0];
        Shape shown = shape_of(buffer, screen.height);
        if (load_pass_pending()) {
            // What the first screen shows is final: its lines and folds.
            EXPECT_EQ(shown.visible, first_screen.visible);
            EXPECT_LT(shown.line_count, whole.line_count);
        }
        if (in_idle_steps)
            while (continue_load_pass()) {
            }
        else
            EXPECT_EQ(finish_load_pass(), 0);
        EXPECT_FALSE(load_pass_pending());
        finish_fold_pass();
        ASSERT_EQ(buffers[0], buffer);
        expect_same(shape_of(buffer), whole);
        // A count kept from the reading or the fold pass is the count of visible lines.
        if (buffer->visible_count >= 0) {
            EXPECT_EQ(buffer->visible_count, static_cast<int>(whole.visible.size()));
        }
        free_all_buffers();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, LoadPass, ::testing::ValuesIn(step_cases), [](const auto& info) { return case_name(info.param.what); });

class LoadPassFailures : public LoadPass {};

TEST_F(LoadPassFailures, TheFileIsReadInStepsOnlyWhenTheCallerAsks) {
    write("f.txt", numbered(3000, ""));
    ASSERT_EQ(load_file("f.txt", OPEN_IN_STEPS), 0);
    EXPECT_TRUE(load_pass_pending());
    EXPECT_GT(buffers[0]->line_count, screen.height);
    // Another file is loaded only once the first is in.
    write("g.txt", "g\n");
    ASSERT_EQ(load_file("g.txt", 0), 0);
    EXPECT_FALSE(load_pass_pending());
    ASSERT_EQ(buffer_count, 2);
    EXPECT_EQ(buffers[1]->line_count, 3001);
}

TEST_F(LoadPassFailures, RunningOutOfMemoryLaterAsksWhetherToKeepThePartRead) {
    write("big.txt", numbered(5000, ""));
    answering.answer = 'y';
    ASSERT_EQ(load_file("big.txt", OPEN_IN_STEPS), 0);
    ASSERT_TRUE(load_pass_pending());
    line_record_limit = live_line_records() + 1000;
    EXPECT_EQ(finish_load_pass(), ENOMEM);
    line_record_limit = 0;
    ASSERT_EQ(buffer_count, 1);
    expect_truncated_part(buffers[0], 1000, 5000, [](size_t i) { return "line " + std::to_string(i) + " caf\xC3\xA9"; });

    free_all_buffers();
    answering.answer = 'n';
    ASSERT_EQ(load_file("big.txt", OPEN_IN_STEPS), 0);
    line_record_limit = live_line_records() + 1000;
    EXPECT_EQ(finish_load_pass(), -1);
    line_record_limit = 0;
    // The buffer is gone, as after a load that fails at once; an empty one takes its place.
    ASSERT_EQ(buffer_count, 1);
    EXPECT_STREQ(file_name_part(buffers[0]->name), "untitled");
}

TEST_F(LoadPassFailures, QuittingWhileTheFileIsReadLeavesNothingPending) {
    write("big.txt", numbered(5000, ""));
    ASSERT_EQ(load_file("big.txt", OPEN_IN_STEPS), 0);
    ASSERT_TRUE(load_pass_pending());
    EXPECT_TRUE(quit_editor());
    EXPECT_FALSE(load_pass_pending());
    EXPECT_EQ(buffer_count, 0);
}

}  // namespace
