/*
 * Checks how vux.syn is read into the global list syntax_defs and how a file name then picks one
 * definition from it. A typical test writes a small file, calls read_syntax_file and looks at the
 * result through definitions(), whose order is the reverse of the file: the last definition read
 * is list[0]. Messages to the user are caught in recorder.boxes, which tells a silent success from
 * a reported error. The keyword helpers compare bytes exactly, so they also show in which letter
 * case a word was stored.
 */
#include <cstring>

#include "config/paths.h"
#include "model/buffer.h"
#include "model/line.h"
#include "config_fixture.h"

namespace {

// The words of a definition's keyword table, bucket by bucket.
std::vector<std::string> bucket_words(const SyntaxDef& def, int bucket) {
    std::vector<std::string> words;
    const std::string& block = keywords_of(&def, bucket).words;
    // Each word must end in a NUL, the last one too: without it find gives npos, and npos + 1 is
    // 0, which would start the walk over. For "int\0char\0" at goes 0, 4, 9, and 9 is the size.
    for (size_t at = 0; at < block.size(); at = block.find('\0', at) + 1)
        words.push_back(block.c_str() + at);
    return words;
}

bool has_keyword(const SyntaxDef& def, const std::string& word) {
    // A word is filed by its first two bytes, with 0 for the second if it has only one, so a
    // single bucket has to be searched.
    int bucket = keyword_bucket(word[0], word.size() > 1 ? word[1] : 0);
    for (const std::string& w : bucket_words(def, bucket))
        if (w == word) return true;
    return false;
}

int keyword_count(const SyntaxDef& def) {
    int count = 0;
    for (int bucket = 0; bucket < KEYWORD_BUCKETS; ++bucket) count += keywords_of(&def, bucket).count;
    return count;
}

std::vector<const SyntaxDef*> definitions() {
    std::vector<const SyntaxDef*> list;
    for (const SyntaxDef* def = syntax_defs; def; def = def->next) list.push_back(def);
    return list;
}

class SyntaxFileTest : public ConfigTest {};

// A run of "end" lines opens nothing: 200 000 of them used to cost a
// definition (5 KB) each.
TEST_F(SyntaxFileTest, EndLinesWithoutAnOpenDefinitionMakeNone) {
    std::string text = "files=c\nend\n";
    for (int i = 0; i < 200000; ++i) text += "end\n";
    // END in capitals closes a definition as well, so h is complete and, being read last, comes
    // first in the list.
    text += "files=h\nEND\n";
    write_file("vux.syn", text);
    ASSERT_TRUE(read_syntax_file());
    auto list = definitions();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->files, "h");
    EXPECT_STREQ(list[1]->files, "c");
}

TEST_F(SyntaxFileTest, FieldsOfADefinition) {
    // Lines end in \r\n and key names come in mixed case: the comparisons below hold only if the
    // \r is dropped and keys match in any case.
    write_file("vux.syn",
               "files=C,H\r\n"
               "OpenComment1=/*\r\n"
               "closecomment1=*/\r\n"
               "opencomment2=(*ABCDEFGH\r\n"
               "eolcomment1=//\r\n"
               "eolcomment2=REM\r\n"
               "hexmarker=0X\r\n"
               "string=\"'\r\n"
               "escape=\\\r\n"
               "case=1\r\n"
               "numbers=0\r\n"
               "indentc=0\r\n"
               "tabsize=8\r\n"
               "realtabs=1\r\n"
               "indents=>#\r\n"
               "wrappers=\\Ab\r\n"
               "symbols=+-\r\n"
               "symbols=*X\r\n"
               "end\r\n");
    ASSERT_TRUE(read_syntax_file());
    ASSERT_EQ(definitions().size(), 1u);
    const SyntaxDef& def = *syntax_defs;
    EXPECT_STREQ(def.files, "c,h");
    EXPECT_STREQ(def.opencomment1, "/*");
    EXPECT_STREQ(def.closecomment1, "*/");
    EXPECT_STREQ(def.opencomment2, "(*abcde");  // cut to 7
    EXPECT_STREQ(def.closecomment2, "");
    EXPECT_STREQ(def.eolcomment1, "//");
    EXPECT_STREQ(def.eolcomment2, "rem");
    EXPECT_STREQ(def.hexmarker, "0x");
    EXPECT_EQ(def.string1, '"');
    EXPECT_EQ(def.string2, '\'');
    EXPECT_EQ(def.escape, '\\');
    EXPECT_TRUE(def.case_sensitive);
    EXPECT_FALSE(def.numbers);
    EXPECT_FALSE(def.indentc);
    EXPECT_EQ(def.tabsize, 8);
    EXPECT_EQ(def.realtabs, 1);
    EXPECT_STREQ(def.indents, ">#");
    EXPECT_STREQ(def.wrappers, "\\Ab");  // case kept
    // The two symbols= lines add up instead of the second replacing the first. X is stored as x
    // even though case=1 stands above it, so case=1 does not keep the case of symbols.
    for (int c : {'+', '-', '*', 'x'}) EXPECT_TRUE(def.symbols[c]) << char(c);
    EXPECT_FALSE(def.symbols['X']);
    EXPECT_FALSE(def.symbols['/']);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(SyntaxFileTest, DefaultsAndStringDelimiters) {
    // Three definitions: one with a single delimiter, one with empty values, one with nothing but
    // files. In list order they are 2, 1 and 0. A field that was never set is -1, while an empty
    // value gives 0.
    write_file("vux.syn", "string=\"\nend\nstring=\nescape=\nend\nfiles=x\n");
    ASSERT_TRUE(read_syntax_file());
    std::vector<const SyntaxDef*> list = definitions();
    ASSERT_EQ(list.size(), 3u);
    const SyntaxDef& plain = *list[0];  // the last one of the file comes first
    EXPECT_STREQ(plain.files, "x");
    EXPECT_EQ(plain.string1, -1);
    EXPECT_EQ(plain.string2, -1);
    EXPECT_EQ(plain.escape, -1);
    EXPECT_FALSE(plain.case_sensitive);
    EXPECT_TRUE(plain.numbers);
    EXPECT_TRUE(plain.indentc);
    EXPECT_EQ(plain.tabsize, -1);
    EXPECT_EQ(plain.realtabs, -1);
    EXPECT_EQ(list[1]->string1, 0);  // "string=" with nothing after it
    EXPECT_EQ(list[1]->escape, 0);
    EXPECT_EQ(list[2]->string1, '"');
    EXPECT_EQ(list[2]->string2, -1);
}

TEST_F(SyntaxFileTest, KeywordTable) {
    // The last keywords line takes 9 + 4 + 1 + 7 + 1 + 1 = 23 characters up to and including its
    // "a", which leaves 57 of the 80 for the "b"s.
    write_file("vux.syn",
               "keywords=int char\n"
               "keywords=long\n"
               "end\n"
               "keywords=Int x\n"
               "case=1\n"
               "keywords=NULL #define a" + std::string(100, 'b') + "\n"
               "end\n");
    ASSERT_TRUE(read_syntax_file());
    std::vector<const SyntaxDef*> list = definitions();
    ASSERT_EQ(list.size(), 2u);
    const SyntaxDef& first = *list[1];
    EXPECT_EQ(keyword_count(first), 5);  // with the two built-in words
    for (const char* word : {"int", "char", "long", "shit", "fuck"}) EXPECT_TRUE(has_keyword(first, word)) << word;
    // 'i' is 0x69 and 'n' is 0x6E, so the bucket is 7. For the one-byte word "x" below, the second
    // byte is 0 and the bucket is 'x' itself.
    EXPECT_EQ(bucket_words(first, ('i' ^ 'n') & 0x7F), (std::vector<std::string>{"int"}));

    const SyntaxDef& second = *list[0];
    EXPECT_TRUE(has_keyword(second, "int"));  // read before case=1: lower-cased
    EXPECT_TRUE(has_keyword(second, "x"));
    EXPECT_EQ(bucket_words(second, 'x'), (std::vector<std::string>{"x"}));
    EXPECT_TRUE(has_keyword(second, "NULL"));
    // case=1 works from its own line on: NULL, read after it, keeps its capitals, and no
    // lower-case copy is stored.
    EXPECT_FALSE(has_keyword(second, "null"));
    EXPECT_TRUE(has_keyword(second, "#define"));
    // The line holds 80 characters: "a" and 57 "b"s fit.
    EXPECT_TRUE(has_keyword(second, "a" + std::string(57, 'b')));
}

TEST_F(SyntaxFileTest, LongKeywordRunsAreCutAt79) {
    SyntaxDef def;
    std::string word(100, 'q');
    // Called directly, because the limit on line length would cut the word first. The 100 letters
    // become two words, 79 + 21; the leading blanks make no empty word, and the comma separates as
    // a blank does.
    add_keywords(&def, ("  " + word + ",z").c_str());
    EXPECT_TRUE(has_keyword(def, std::string(79, 'q')));
    EXPECT_TRUE(has_keyword(def, std::string(21, 'q')));
    EXPECT_TRUE(has_keyword(def, "z"));
    // Just the three words: a definition built here, not read from a file, lacks the two built-in
    // ones.
    EXPECT_EQ(keyword_count(def), 3);
}

TEST_F(SyntaxFileTest, BadNumbersAreReportedAndReadingGoesOn) {
    // 31, 2 and 08 are refused with a message each; 08 fails although 8 itself is in range. A
    // refused value leaves its field alone, so tabsize keeps its default of -1, and the valid
    // realtabs=0 is still taken.
    write_file("vux.syn", "files=c\ntabsize=31\nrealtabs=2\ntabsize=08\nrealtabs=0\nend\n");
    ASSERT_TRUE(read_syntax_file());
    ASSERT_EQ(definitions().size(), 1u);
    EXPECT_EQ(syntax_defs->tabsize, -1);
    EXPECT_EQ(syntax_defs->realtabs, 0);
    ASSERT_EQ(recorder.boxes.size(), 3u);
    EXPECT_NE(recorder.boxes[0].find("Value of tabsize= must be between 1 and 30"), std::string::npos);
    EXPECT_NE(recorder.boxes[1].find("Value of realtabs= must be between 0 and 1"), std::string::npos);
}

TEST_F(SyntaxFileTest, MissingFileGivesNoDefinitions) {
    // A missing file counts as success with an empty list, unlike one that exists but can't be
    // read.
    EXPECT_TRUE(read_syntax_file_at((dir / "none.syn").string()));
    EXPECT_EQ(syntax_defs, nullptr);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(SyntaxFileTest, UnreadableFileEndsStartUp) {
    // A directory under the file's name makes reading fail even for root, whom permission bits
    // would not stop.
    std::filesystem::remove(dir / "vux.syn");
    std::filesystem::create_directory(dir / "vux.syn");
    EXPECT_FALSE(read_syntax_file());
    std::string expected = "Error reading " + (dir / "vux.syn").string() + ":\nIs a directory\n";
    EXPECT_NE(boxes().find(expected), std::string::npos) << boxes();
    // load_config reads it after vux.cfg and fails with it.
    recorder.boxes.clear();
    EXPECT_FALSE(load_config());
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

TEST_F(SyntaxFileTest, ConfigRangeErrorSkipsTheSyntaxFile) {
    write_file("vux.syn", "files=c\nend\n");
    write_file("vux.cfg", "TabSize=0\n");
    // vux.cfg is read first and its error ends load_config, so the list stays empty although
    // vux.syn is valid.
    EXPECT_FALSE(load_config());
    EXPECT_EQ(syntax_defs, nullptr);
    write_file("vux.cfg", "TabSize=2\n");
    EXPECT_TRUE(load_config());
    EXPECT_NE(syntax_defs, nullptr);
}

TEST_F(SyntaxFileTest, ChoosingADefinition) {
    // The "*" definition is written first and so ends up last in the list, behind the specific
    // ones. The empty line at the end, a bare \n, adds no fifth definition.
    write_file("vux.syn",
               "files=*\nend\n"
               "files=c\nkeywords=first\nend\n"
               "files=c,h\nkeywords=second\nend\n"
               "files=py\nend\n"
               "\n");
    ASSERT_TRUE(read_syntax_file());
    std::vector<const SyntaxDef*> list = definitions();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_STREQ(list.back()->files, "*");
    EXPECT_STREQ(list[0]->files, "py");

    // Both "c" and "c,h" fit main.c; the one later in the file wins because the list is searched
    // from its newest entry.
    const SyntaxDef* c = choose_syntax("/src/main.c", nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(has_keyword(*c, "second"));
    EXPECT_EQ(choose_syntax("/src/MAIN.H", nullptr), c);
    EXPECT_EQ(choose_syntax("/src/x.py", nullptr), list[0]);
    EXPECT_EQ(choose_syntax("/src/notes.txt", nullptr), list.back());
    EXPECT_EQ(choose_syntax("/src/Makefile", nullptr), list.back());

    // The -s fallback name is tried with each definition before the next one.
    std::strcpy(syntax_fallback_name, "default.py");
    // The py definition is first in the list: .c doesn't fit it but default.py does, so the search
    // ends before it gets to the definition for c.
    EXPECT_EQ(choose_syntax("/src/main.c", nullptr), list[0]);
    EXPECT_EQ(choose_syntax("/src/notes.txt", nullptr), list[0]);
    std::strcpy(syntax_fallback_name, "default.h");
    // Here py fits by the file's own name. For notes.txt below, py fits neither name, and the next
    // definition, "c,h", fits default.h.
    EXPECT_EQ(choose_syntax("/src/x.py", nullptr), list[0]);
    EXPECT_EQ(choose_syntax("/src/notes.txt", nullptr), c);
}

TEST_F(SyntaxFileTest, NameWithoutExtensionTakesTheInterpreter) {
    write_file("vux.syn", "files=*\nend\nfiles=sh,bash\nend\n");
    ASSERT_TRUE(read_syntax_file());
    Buffer* buffer = new_buffer("/src/run", 0);
    ASSERT_NE(buffer, nullptr);
    const char first[] = "#!/bin/sh";
    Line* line = buffer->first_line;
    // The line needs room for 9 bytes before the copy. Its text is measured by length, so the NUL
    // of the literal is left out.
    ASSERT_TRUE(resize_line(line, sizeof first - 1));
    std::memcpy(line->text, first, sizeof first - 1);
    line->length = sizeof first - 1;
    const SyntaxDef* def = choose_syntax("/src/run", buffer);
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->files, "sh,bash");
    // Without a buffer there is no first line to read an interpreter from, so the same name falls
    // back to "*".
    EXPECT_STREQ(choose_syntax("/src/run", nullptr)->files, "*");
    free_buffer(buffer);
}

TEST_F(SyntaxFileTest, EmptyLineAfterTheLastEndMakesAnEmptyDefinition) {
    // The last line holds only \r\n, and that is enough to open a definition, which the end of the
    // file completes without an "end".
    write_file("vux.syn", "files=c\r\nend\r\n\r\n");
    ASSERT_TRUE(read_syntax_file());
    std::vector<const SyntaxDef*> list = definitions();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->files, "");
    // These are the two built-in words, present even though the definition has no keywords line.
    EXPECT_EQ(keyword_count(*list[0]), 2);
    // The empty definition stands first in the list but fits no name, so it doesn't hide the one
    // for c.
    EXPECT_EQ(choose_syntax("/a/b.c", nullptr), list[1]);
}

TEST_F(SyntaxFileTest, EndMustBeTheWholeLine) {
    // "end " with a blank after it closes nothing, so keywords=more still belongs to h and the
    // file gives two definitions, not three.
    write_file("vux.syn", "files=c\nEND\nfiles=h\nend \nkeywords=more\nend\n");
    ASSERT_TRUE(read_syntax_file());
    std::vector<const SyntaxDef*> list = definitions();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0]->files, "h");
    EXPECT_TRUE(has_keyword(*list[0], "more"));
}

TEST_F(SyntaxFileTest, ShippedFileDefinesEachLanguage) {
    std::string path = std::string(VUX_TEST_DATA) + "/../data/vux.syn";
    ASSERT_TRUE(read_syntax_file_at(path));
    EXPECT_TRUE(recorder.boxes.empty()) << boxes();
    struct Case {
        const char* name;
        const char* keyword;
    } cases[] = {
        {"main.c", "while"}, {"main.cpp", "constexpr"}, {"vux.h", "#include"}, {"x.hpp", "nullptr"},
        {"unit.pas", "begin"}, {"boot.asm", "mov"}, {"start.s", "eax"}, {"run.sh", "esac"},
        {"tool.py", "lambda"}, {"rules.mak", "ifeq"}, {"page.html", "body"},
        {"app.js", "await"}, {"app.mjs", "yield"}, {"view.tsx", "interface"}, {"main.rs", "impl"},
        {"Main.java", "synchronized"}, {"data.json", "null"}, {"Cargo.toml", "true"},
        {"site.css", "important"}, {"q.sql", "select"}, {"init.lua", "elseif"}, {"main.go", "defer"},
        {"ci.yml", "true"},
    };
    for (const Case& c : cases) {
        const SyntaxDef* def = choose_syntax(c.name, nullptr);
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_TRUE(has_keyword(*def, c.keyword)) << c.name;
        // A name that no specific definition covers would still get "*", so a non-null result
        // alone proves little.
        EXPECT_STRNE(def->files, "*") << c.name;
    }
    const SyntaxDef* other = choose_syntax("notes.txt", nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->files, "*");
    EXPECT_EQ(choose_syntax("rules.mak", nullptr)->realtabs, 1);
    EXPECT_TRUE(choose_syntax("main.c", nullptr)->case_sensitive);
    EXPECT_FALSE(choose_syntax("unit.pas", nullptr)->case_sensitive);
    // has_keyword doesn't fold case, so this also shows that the words of a definition without
    // case are stored in lower case.
    EXPECT_TRUE(has_keyword(*choose_syntax("unit.pas", nullptr), "writeln"));

    // Each language's community's indentation: blanks of its width, or tabs.
    struct Tabs {
        const char* name;
        int tabsize, realtabs;
    } tabs[] = {
        {"app.js", 2, 0}, {"view.ts", 2, 0}, {"main.rs", 4, 0}, {"Main.java", 4, 0}, {"data.json", 2, 0},
        {"Cargo.toml", 2, 0}, {"site.css", 2, 0}, {"q.sql", 4, 0}, {"init.lua", 2, 0}, {"README.md", 4, 0},
        {"main.go", 8, 1}, {"ci.yaml", 2, 0},
    };
    // Both fields must be set by the shipped file itself: a definition that leaves them out has -1
    // and fails here.
    for (const Tabs& t : tabs) {
        const SyntaxDef* def = choose_syntax(t.name, nullptr);
        ASSERT_NE(def, nullptr) << t.name;
        EXPECT_STRNE(def->files, "*") << t.name;
        EXPECT_EQ(def->tabsize, t.tabsize) << t.name;
        EXPECT_EQ(def->realtabs, t.realtabs) << t.name;
    }
}

}  // namespace
