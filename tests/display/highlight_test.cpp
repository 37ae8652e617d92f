// The highlighter: the class of each byte, the comment state carried from line
// to line, the background scan, and the colours a redraw gives them.
//
// classes() writes one letter per byte: k keyword, c comment, s string,
// n number, y symbol, . none (the first that applies, as the colours choose).
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../support/buffer_fixture.h"
#include "../support/screen_fixture.h"
#include "config/config.h"
#include "config/syntax_def.h"
#include "display/highlight.h"
#include "display/text_window.h"
#include "term/input.h"

namespace {

void set_marker(char (&field)[8], const char* text) { std::snprintf(field, sizeof field, "%s", text); }

// C-like, with Pascal's (* *) as the second kind of block comment.
SyntaxDef c_like(bool case_sensitive = true) {
    SyntaxDef def;
    set_marker(def.opencomment1, "/*");
    set_marker(def.closecomment1, "*/");
    set_marker(def.opencomment2, "(*");
    set_marker(def.closecomment2, "*)");
    set_marker(def.eolcomment1, "//");
    set_marker(def.hexmarker, "0x");
    def.string1 = '"';
    def.string2 = '\'';
    def.escape = '\\';
    def.case_sensitive = case_sensitive;
    for (const char* s = "+-*/=;(){}.,"; *s; ++s) def.symbols[static_cast<unsigned char>(*s)] = true;
    add_keywords(&def, "int in char return #include x");
    return def;
}

// Shell-like: # comments, rem as a second end-of-line marker.
SyntaxDef shell_like(bool indentc) {
    SyntaxDef def;
    set_marker(def.eolcomment1, "#");
    set_marker(def.eolcomment2, "rem");
    def.indentc = indentc;
    add_keywords(&def, "echo");
    return def;
}

struct Drawn {
    std::string classes;
    int state;
    int mark;
};

Line* make_line(const std::string& text) {
    Line* line = new_line(static_cast<int>(text.size()));
    if (!text.empty()) std::memcpy(line->text, text.data(), text.size());
    return line;
}

Drawn draw(const SyntaxDef& def, const std::string& text, int state = 0) {
    Line* line = make_line(text);
    line->comment_mark = 0;
    Highlight h;
    highlight_start(h, state);
    std::string classes;
    for (int i = 0; i < line->length; ++i) {
        highlight_byte(h, line, line->text, i, &def);
        unsigned f = h.flags;
        classes += f & CLASS_KEYWORD  ? 'k'
                   : f & CLASS_COMMENT ? 'c'
                   : f & CLASS_STRING  ? 's'
                   : f & CLASS_NUMBER  ? 'n'
                   : f & CLASS_SYMBOL  ? 'y'
                                       : '.';
    }
    Drawn drawn{classes, h.state, line->comment_mark};
    free_line(line);
    return drawn;
}

struct ClassCase {
    const char* text;
    int start_state;
    const char* classes;
    int end_state;
    int mark;
};

const ClassCase c_cases[] = {
    {"int x1;", 0, "kkk...y", 0, 0},
    {"INT Int int", 0, "........kkk", 0, 0},
    {"(int)", 0, "ykkky", 0, 0},
    {"=x", 0, "yk", 0, 0},
    {"#include in inch", 0, "kkkkkkkk.kk.....", 0, 0},
    // block comments of both kinds, opened, closed, across the line end
    {"a/*b*/c", 0, ".ccccc.", 0, 3},
    {"x = 1; /* open", 0, "k.y.ny.ccccccc", 1, 1},
    {"still */ out", 1, "cccccccc....", 0, 3},
    {"still (* in", 1, "ccccccccccc", 1, 0},
    {"(* a *) b", 0, "ccccccc..", 0, 4},
    {"b */ still", 2, "cccccccccc", 2, 0},
    {"p *) q", 2, "cccc..", 0, 4},
    {"/*/", 0, "ccc", 0, 3},
    {"*/ a /* b", 1, "cc...cccc", 1, 1},
    // end-of-line comments hide block markers and do not carry over
    {"a // b /* c", 0, "..ccccccccc", 0, 0},
    // strings, escapes, delimiters of both kinds
    {"\"a\\\"b\" c", 0, "ssssss..", 0, 0},
    {"\"a\\\\\" c", 0, "sssss..", 0, 0},
    {"\"a\\\\\\\"\"", 0, "sssssss", 0, 0},
    {"'\"' \"'\"", 0, "sss.sss", 0, 0},
    {"\"unterminated", 0, "sssssssssssss", 0, 0},
    {"\"/*\" x", 0, "ssss.k", 0, 0},
    // numbers
    {"0x1F 10L 7u 0xFFL 0x", 0, "nnnn.nnn.nn.nnnnn.nn", 0, 0},
    {"10UL 1e5 0X1F L1 12ab", 0, ".....................", 0, 0},
    {"1.0f", 0, "nynn", 0, 0},
};

TEST(Highlight, ClassOfEachByteWithCaseSensitiveKeywords) {
    SyntaxDef def = c_like(true);
    for (const ClassCase& c : c_cases) {
        Drawn drawn = draw(def, c.text, c.start_state);
        EXPECT_EQ(drawn.classes, c.classes) << c.text;
        EXPECT_EQ(drawn.state, c.end_state) << c.text;
        EXPECT_EQ(drawn.mark, c.mark) << c.text;
    }
}

TEST(Highlight, KeywordsWithoutCaseMatchAnyCase) {
    SyntaxDef def = c_like(false);
    EXPECT_EQ(draw(def, "INT Int int iNt inT").classes, "kkk.kkk.kkk.kkk.kkk");
    EXPECT_EQ(draw(def, "INTO In").classes, ".....kk");
}

TEST(Highlight, NumbersOffColoursNoNumbers) {
    SyntaxDef def = c_like();
    def.numbers = false;
    EXPECT_EQ(draw(def, "12 0x1F 7u").classes, "..........");
}

TEST(Highlight, EndOfLineMarkerOnlyAtTheStartWithoutIndentc) {
    struct Case {
        bool indentc;
        const char* text;
        const char* classes;
    } cases[] = {
        {false, "# note", "cccccc"}, {false, "echo # no", "kkkk....."}, {false, " # no", "....."},
        {true, "echo # yes", "kkkk.ccccc"}, {true, "rem yes", "ccccccc"}, {true, "REM yes", "ccccccc"},
    };
    for (const Case& c : cases) {
        SyntaxDef def = shell_like(c.indentc);
        EXPECT_EQ(draw(def, c.text).classes, c.classes) << c.text << " indentc " << c.indentc;
    }
}

TEST(Highlight, MatchMarker) {
    const unsigned char* text = reinterpret_cast<const unsigned char*>("REM/*x");
    EXPECT_TRUE(match_marker("rem", text, 6, false));
    EXPECT_FALSE(match_marker("rem", text, 6, true));
    EXPECT_TRUE(match_marker("REM", text, 6, true));
    EXPECT_FALSE(match_marker("rem", text, 2, false));  // runs past what is available
    EXPECT_FALSE(match_marker("", text, 6, false));
    EXPECT_FALSE(match_marker("r", text, 0, false));
    EXPECT_TRUE(match_marker("/*", text + 3, 3, true));
}

TEST(Highlight, KeywordTableLookup) {
    SyntaxDef exact = c_like(true), loose = c_like(false);
    auto keyword = [](const SyntaxDef& def, const char* word) {
        return is_keyword(&def, reinterpret_cast<const unsigned char*>(word), static_cast<int>(std::strlen(word)));
    };
    // "in" and "int" share a bucket; "x" is a one-byte word.
    for (const char* word : {"int", "in", "char", "return", "#include", "x"}) {
        EXPECT_TRUE(keyword(exact, word)) << word;
        EXPECT_TRUE(keyword(loose, word)) << word;
    }
    for (const char* word : {"i", "inte", "cha", "y", "#includ"}) EXPECT_FALSE(keyword(exact, word)) << word;
    EXPECT_FALSE(keyword(exact, "Int"));
    EXPECT_TRUE(keyword(loose, "Int"));
    EXPECT_TRUE(keyword(loose, "RETURN"));
    EXPECT_FALSE(is_keyword(&exact, reinterpret_cast<const unsigned char*>("int"), 0));
}

TEST(Highlight, NumberTest) {
    SyntaxDef def = c_like();
    struct Case {
        const char* text;
        bool number;
    } cases[] = {
        {"0", true},     {"0x1F", true},  {"0xffL", true}, {"10L", true},  {"7u", true},  {"0f", true},
        {"0x", true},    {"10UL", false}, {"1e5", false},  {"0X1F", false}, {"L", false}, {"1a", false},
        {"0xL", false},  {"u1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_number(&def, reinterpret_cast<const unsigned char*>(c.text), static_cast<int>(std::strlen(c.text))),
                  c.number)
            << c.text;
    set_marker(def.hexmarker, "$");
    EXPECT_TRUE(is_number(&def, reinterpret_cast<const unsigned char*>("$FF"), 3));
    EXPECT_FALSE(is_number(&def, reinterpret_cast<const unsigned char*>("0xFF"), 4));
}

// The scan of a fresh line ends in the state the drawing pass ends in.
TEST(HighlightScan, FreshLinesAgreeWithTheDrawingPass) {
    SyntaxDef def = c_like();
    for (const ClassCase& c : c_cases) {
        Line* line = make_line(c.text);
        int state = c.start_state;
        scan_line(line, state, &def);
        EXPECT_EQ(state, c.end_state) << c.text;
        EXPECT_EQ(line->end_state, c.end_state) << c.text;
        EXPECT_EQ(line->comment_mark, c.mark) << c.text;
        free_line(line);
    }
}

// Markers of letters in a syntax without case: the scan passes over bytes that
// begin nothing, and a marker begins with its letter in either case.
TEST(HighlightScan, FreshLinesAgreeWithTheDrawingPassForMarkersOfLetters) {
    SyntaxDef def;
    set_marker(def.opencomment1, "co(");
    set_marker(def.closecomment1, ")co");
    set_marker(def.opencomment2, "{");
    set_marker(def.closecomment2, "}");
    set_marker(def.eolcomment1, "rem");
    def.string1 = '"';
    def.escape = '\\';
    def.case_sensitive = false;
    const struct {
        const char* text;
        int start_state;
    } cases[] = {
        {"a CO( b", 0}, {"a Co( b )cO c", 0}, {"still )CO out { in", 1}, {"x } y", 2},
        {"x REM co( y", 0}, {"\"co(\" x", 0}, {"\"a\\\" co(\" co(", 0}, {"cocoa co co(", 0},
    };
    for (const auto& c : cases) {
        Drawn drawn = draw(def, c.text, c.start_state);
        Line* line = make_line(c.text);
        int state = c.start_state;
        scan_line(line, state, &def);
        EXPECT_EQ(state, drawn.state) << c.text;
        EXPECT_EQ(line->comment_mark, drawn.mark) << c.text;
        free_line(line);
    }
}

TEST(HighlightScan, KnownMarkRedoesTheLastTransitionOnly) {
    SyntaxDef def = c_like();
    struct Case {
        int mark, start, end;
    } cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 1}, {1, 2, 2}, {2, 0, 2}, {2, 1, 1},
        {3, 1, 0}, {3, 2, 2}, {3, 0, 0}, {4, 2, 0}, {4, 1, 1},
    };
    for (const Case& c : cases) {
        // The text would say otherwise: the mark alone decides.
        Line* line = make_line("/* x");
        line->comment_mark = static_cast<int8_t>(c.mark);
        int state = c.start;
        EXPECT_TRUE(scan_line(line, state, &def)) << c.mark << " from " << c.start;
        EXPECT_EQ(state, c.end) << c.mark << " from " << c.start;
        EXPECT_EQ(line->end_state, c.end);
        state = c.start;
        EXPECT_FALSE(scan_line(line, state, &def)) << "stored value unchanged";
        free_line(line);
    }
}

TEST(HighlightScan, WithoutDefinitionNothingHappens) {
    Line* line = make_line("/* x");
    int state = 0;
    EXPECT_FALSE(scan_line(line, state, nullptr));
    EXPECT_EQ(line->end_state, -1);
    EXPECT_EQ(line->comment_mark, -1);
    EXPECT_EQ(state, 0);
    free_line(line);
}

TEST(HighlightScan, EndOfLineCommentEndsTheScanOfItsLine) {
    SyntaxDef def = c_like();
    Line* line = make_line("a // /* b");
    int state = 0;
    EXPECT_TRUE(scan_line(line, state, &def));
    EXPECT_EQ(state, 0);
    free_line(line);
}

// The definitions vux ships give each language its classes.
TEST(HighlightShipped, LanguagesOfTheShippedSyntaxFile) {
    ASSERT_TRUE(read_syntax_file_at(std::string(VUX_TEST_DATA) + "/../data/vux.syn"));
    struct Case {
        const char* file;
        const char* text;
        const char* classes;
    } cases[] = {
        {"a.c", "int n = 0x1F; /* c */ \"s\"", "kkk...y.nnnny.ccccccc.sss"},
        {"b.hpp", "#include <x>", "kkkkkkkk.y.y"},
        {"c.sh", "echo \"$x\" # c", "kkkk.ssss.ccc"},
        {"d.py", "def f(x): return 0x1F  # c", "kkk..y.yy.kkkkkk.nnnn..ccc"},
        {"e.pas", "begin x := $FF; end { c }", "kkkkk...yy.nnny.kkk.ccccc"},
        {"f.html", "<p class=\"a\"><!-- c -->", "yk.kkkkkysssycccccccccc"},
        {"g.js", "const s = 'a'; // c", "kkkkk...y.sssy.cccc"},
        {"h.ts", "let n: number = 0xff;", "kkk..y.kkkkkk.y.nnnny"},
        {"i.rs", "fn f<'a>(x: &'a str) {}", "kk..yy.yy.y.yy..kkky.yy"},
        {"i.rs", "let s = \"a\\\"b\"; // c", "kkk...y.ssssssy.cccc"},
        {"j.go", "func f() string { return \"x\" } // c", "kkkk..yy.kkkkkk.y.kkkkkk.sss.y.cccc"},
        {"k.java", "public static int x = 10; /* c */", "kkkkkk.kkkkkk.kkk...y.nny.ccccccc"},
        {"l.json", "{\"a\": [1, true, null]}", "ysssy.yny.kkkky.kkkkyy"},
        {"m.yaml", "on: [true, 3] # c", "kky.ykkkky.ny.ccc"},
        {"n.toml", "x = [true, 'a'] # c", "..y.ykkkky.sssy.ccc"},
        {"o.css", "a:hover { color: #fff; } /* c */", ".ykkkkk.y.kkkkky.nnnny.y.ccccccc"},
        {"p.sql", "SELECT 'it''s' FROM t; -- c", "kkkkkk.sssssss.kkkk..y.cccc"},
        {"q.lua", "local t = {1} -- c", "kkkkk...y.yny.cccc"},
        {"r.md", "# Head *x*", "cccccccccc"},
        {"r.md", "Some `code` 1 # no", ".....ssssss......."},
        // The length of a variable is no comment; the rest of its line is code.
        {"c.sh", "echo ${#x} # c", "kkkk.ccccc.ccc"},
        {"c.sh", "n=$# ${x#y} # c", ".y....y...y.ccc"},
    };
    for (const Case& c : cases) {
        const SyntaxDef* def = choose_syntax(c.file, nullptr);
        ASSERT_NE(def, nullptr) << c.file;
        EXPECT_EQ(draw(*def, c.text).classes, c.classes) << c.file << ": " << c.text;
    }
    free_syntax_defs();
}

// Strings that run over lines are block comments of the shipped file: their
// text is never coloured as code, and the code after them is again.
TEST(HighlightShipped, StringsOverManyLines) {
    ASSERT_TRUE(read_syntax_file_at(std::string(VUX_TEST_DATA) + "/../data/vux.syn"));
    struct Case {
        const char* file;
        std::vector<std::pair<std::string, std::string>> lines;  // text, classes
    } cases[] = {
        {"d.py",
         {{"def f():", "kkk..yyy"},
          {"    \"\"\"Return 1 if x in y.", "....cccccccccccccccccccccc"},
          {"    for x in y: \"\"\"", "ccccccccccccccccccc"},
          {"    s = \"a\" + 'b' # c", "......y.ccc.y.sss.ccc"}}},
        {"q.lua",
         {{"s = [[if x", "..y.cccccc"},
          {"end]] --[[ for", "ccccc.cccccccc"},
          {"]] if", "cc.kk"}}},
    };
    for (const Case& c : cases) {
        const SyntaxDef* def = choose_syntax(c.file, nullptr);
        ASSERT_NE(def, nullptr) << c.file;
        int state = 0;
        for (const auto& [text, classes] : c.lines) {
            Drawn drawn = draw(*def, text, state);
            EXPECT_EQ(drawn.classes, classes) << c.file << ": " << text;
            state = drawn.state;
        }
        EXPECT_EQ(state, 0) << c.file;
    }
    free_syntax_defs();
}

class HighlightScreen : public ScreenTest {
protected:
    static constexpr Attr KEY = 0x0E, COMMENT = 0x02, STRING = 0x0C, NUMBER = 0x0B, SYMBOL = 0x0F;
    SyntaxDef def = c_like();
    Buffer* buffer = nullptr;

    void SetUp() override {
        ScreenTest::SetUp();
        KeywordCol = KEY;
        CommentCol = COMMENT;
        StringCol = STRING;
        NumberCol = NUMBER;
        SymbolCol = SYMBOL;
        open_screen(24, 8);
    }
    Buffer* show_c(const std::vector<std::string>& lines) {
        buffer = show(lines);
        buffer->syntax = &def;
        redraw_screen();
        return buffer;
    }
    void retype(int n, const std::string& text) {
        Line* line = line_at(buffer, n);
        resize_line(line, static_cast<int>(text.size()));
        line->length = static_cast<uint16_t>(text.size());
        if (!text.empty()) std::memcpy(line->text, text.data(), text.size());
        line->end_state = line->comment_mark = -1;
        mark_row(n - 1);
        redraw_screen();
    }
};

TEST_F(HighlightScreen, EachClassInItsColour) {
    show_c({"int n = 0x1F; // c", "  s = \"a\\\"b\";"});
    EXPECT_EQ(screen_text(0, 2), "int n = 0x1F; // c\n  s = \"a\\\"b\";");
    EXPECT_EQ(attr_runs(0), "0Ex3 07x3 0Fx1 07x1 0Bx4 0Fx1 07x1 02x4 07x6");
    EXPECT_EQ(attr_runs(1), "07x4 0Fx1 07x1 0Cx6 0Fx1 07x11");
}

TEST_F(HighlightScreen, OpeningCommentRecoloursEveryFollowingRowInTheSameRedraw) {
    show_c({"int a;", "int b;", "int c;", "int d; */ int e;", "int f;"});
    EXPECT_EQ(attr_runs(2), "0Ex3 07x2 0Fx1 07x18");

    retype(2, "int b; /*");
    EXPECT_EQ(attr_runs(1), "0Ex3 07x2 0Fx1 07x1 02x2 07x15");
    EXPECT_EQ(attr_runs(2), "02x6 07x18");
    // The closing marker is comment, the text after it is coloured again.
    EXPECT_EQ(attr_runs(3), "02x9 07x1 0Ex3 07x2 0Fx1 07x8");
    EXPECT_EQ(attr_runs(4), "0Ex3 07x2 0Fx1 07x18");

    retype(2, "int b;");
    EXPECT_EQ(attr_runs(2), "0Ex3 07x2 0Fx1 07x18");
    EXPECT_EQ(attr_runs(3), "0Ex3 07x2 0Fx1 07x1 0Fx2 07x1 0Ex3 07x2 0Fx1 07x8");
}

// Typing inside a comment keeps the state its line ends in: the rows below are
// not drawn again; closing the comment there recolours them.
TEST_F(HighlightScreen, AnEditInsideACommentRedrawsTheRowsBelowOnlyWhenItEndsIt) {
    show_c({"/* open", "inside", "still", "more"});
    poke(0, 2, "X", COMMENT);
    poke(0, 3, "X", COMMENT);
    retype(2, "insides");
    EXPECT_EQ(screen_text(0, 4), "/* open\ninsides\nXtill\nXore");
    retype(2, "inside */ int");
    EXPECT_EQ(screen_text(0, 4), "/* open\ninside */ int\nstill\nmore");
    EXPECT_EQ(attr_runs(2), "07x24");
}

TEST_F(HighlightScreen, WindowStartsInTheStateOfTheLineAboveIt) {
    show_c({"/* open", "inside", "still", "*/ int"});
    int state = 0;
    for (int n = 1; n <= 4; ++n) scan_line(line_at(buffer, n), state, &def);
    buffer->top_line = line_at(buffer, 2);
    mark_all_rows();
    redraw_screen();
    EXPECT_EQ(attr_runs(0), "02x6 07x18");
    EXPECT_EQ(attr_runs(2), "02x2 07x1 0Ex3 07x18");
}

TEST_F(HighlightScreen, WithoutDefinitionNoClassesAndStateZero) {
    show_c({"int a; /* x", "int b;"});
    buffer->syntax = nullptr;
    mark_all_rows();
    redraw_screen();
    EXPECT_EQ(attr_runs(0), "07x24");
    EXPECT_EQ(attr_runs(1), "07x24");
    EXPECT_EQ(line_at(buffer, 1)->end_state, 0);
}

// A comment opened above the window, on lines never drawn, reaches the window
// through the idle scan, which redraws it once the states below it are known.
TEST_F(HighlightScreen, IdleScanRecoloursTheWindowForACommentOpenedAboveIt) {
    std::vector<std::string> lines(20, "int a;");
    lines[1] = "/* open";
    buffer = show(lines);
    buffer->syntax = &def;
    buffer->top_line = line_at(buffer, 5);
    mark_all_rows();
    redraw_screen();
    EXPECT_EQ(attr_runs(0), "0Ex3 07x2 0Fx1 07x18");

    term_poll_mouse();
    // The user pauses (the lines above the window wait for that): a key comes
    // once they are scanned, or after 100 waits of at most 100 ms.
    test_host.on_wait = [this](int wait) {
        if ((line_at(buffer, 2)->end_state == 1 || wait > 100) && queued_keys() == 0) term_push_key('k', 0);
    };
    idle_wait();
    EXPECT_EQ(line_at(buffer, 2)->end_state, 1);
    for (int r = 0; r < 8; ++r) EXPECT_EQ(attr_runs(r), "02x6 07x18") << "row " << r;
}

// After an edit the idle scan brings the window's lines up to date at once and
// stops below the window where the states agree again; the rest of the file
// waits until the user pauses, instead of being walked after every key.
TEST_F(HighlightScreen, IdleScanCoversTheWindowAtOnceAndTheRestOfTheFileWhenTheUserPauses) {
    std::vector<std::string> lines(40, "int a;");
    lines[1] = "int b; /* x";
    lines[11] = "*/ int a;";
    show_c(lines);
    int state = 0;
    for (int n = 1; n <= 40; ++n) scan_line(line_at(buffer, n), state, &def);
    EXPECT_EQ(line_at(buffer, 11)->end_state, 1);
    line_at(buffer, 30)->end_state = -1;  // a line off the window that no scan has seen
    retype(2, "int b;");  // the comment is gone: lines 3-11, on and below the window, are code
    term_poll_mouse();
    test_host.on_wait = [](int) {
        if (queued_keys() == 0) term_push_key('k', 0);  // the next key at once
    };
    idle_wait();
    for (int n = 2; n <= 11; ++n) EXPECT_EQ(line_at(buffer, n)->end_state, 0) << "line " << n;
    EXPECT_EQ(line_at(buffer, 12)->end_state, 0);
    EXPECT_EQ(line_at(buffer, 30)->end_state, -1);

    term_get_key();
    test_host.on_wait = [this](int wait) {
        if ((line_at(buffer, 30)->end_state >= 0 || wait > 100) && queued_keys() == 0) term_push_key('k', 0);
    };
    idle_wait();
    EXPECT_EQ(line_at(buffer, 30)->end_state, 0);
}

// Once a pass has been over every line, pauses walk the file again only after
// a line changed: moving about a big file costs nothing off the window, and any
// edit or line added off the window (as a replace-all or an undo makes) brings
// the pass back.
TEST_F(HighlightScreen, AfterAWholePassOnlyAChangeOfTheLinesWalksTheFileAgain) {
    std::vector<std::string> lines(60, "int a;");
    lines[1] = "/* x";
    lines[11] = "*/ int a;";
    show_c(lines);
    term_poll_mouse();
    // A pause long enough for the pass, which waits 250 ms after a command.
    auto past_the_pass = [] {
        const long paused = term_clock();
        return [paused] { return term_clock() - paused > 350; };
    };
    auto pause_until = [this](std::function<bool()> done) {
        test_host.waits = 0;
        test_host.on_wait = [done](int wait) {
            if ((done() || wait > 100) && queued_keys() == 0) term_push_key('k', 0);
        };
        idle_wait();
        term_get_key();
    };
    Line* far = line_at(buffer, 50);
    pause_until(past_the_pass());
    ASSERT_EQ(far->end_state, 0);
    ASSERT_EQ(line_at(buffer, 5)->end_state, 1);

    // A state no pass could give tells whether the file was walked again.
    far->end_state = 2;
    buffer->top_line = line_at(buffer, 20);  // the user moved down a page
    mark_all_rows();
    redraw_screen();
    pause_until(past_the_pass());
    EXPECT_EQ(far->end_state, 2) << "walked although no line changed";

    retype(58, "int b;");
    pause_until([far] { return far->end_state != 2; });
    EXPECT_EQ(far->end_state, 0) << "an edit off the window";

    far->end_state = 2;
    Line* before = line_at(buffer, 57);
    Line* after = line_at(buffer, 58);
    Line* added = new_line(0);  // a line linked in by another command
    before->link_next(added);
    added->set_display_prev(before);
    added->link_next(after);
    after->set_display_prev(added);
    pause_until([far] { return far->end_state != 2; });
    EXPECT_EQ(far->end_state, 0) << "a line added off the window";
}

}  // namespace
