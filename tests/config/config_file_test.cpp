/*
 * Checks how vux.cfg is read into the global settings and keymap, and how it is written back. Most
 * tests write a small file into the fixture's private directory, call load_config, and inspect the
 * globals and the recorded message boxes. Round-trip tests write the settings, reset the globals,
 * and load again, so that a matching value can only have come from the file. The last tests cover
 * the file handling around a save: creating directories, replacing the file, following a link, and
 * failing without leftovers.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "config/paths.h"
#include "config_fixture.h"

namespace {

constexpr long CTRL_O = 6159;

// SetUp has freed the keymap, so a working Ctrl+O shows that load_config itself installs the
// built-in bindings. An absent file counts as success and shows no message.
TEST_F(ConfigTest, MissingFileKeepsDefaultsAndBuiltInKeymap) {
    std::filesystem::remove(dir / "vux.cfg");
    EXPECT_TRUE(load_config());
    EXPECT_EQ(TabSize, 4);
    EXPECT_EQ(key_command(CTRL_O), 1);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(ConfigTest, DefaultsMatchTheDocumentedValues) {
    EXPECT_EQ(ScreenHeight, 25);
    EXPECT_STREQ(BinaryFiles, "exe,com");
    EXPECT_STREQ(HexFiles, "");
    EXPECT_STREQ(AutoIndentFiles, "c,cpp,cc,h,pas,s,asm,txt,doc,_tx,sh,bash,mak,perl");
    EXPECT_EQ(WrapColumn, 77);
    EXPECT_EQ(CheckFiles, -1);
    // Tabs and trailing blanks are kept: files come back as they were.
    EXPECT_EQ(LoadTabSize, 0);
    EXPECT_EQ(StripOnSave, 0);
    EXPECT_EQ(NormCol, 0x70);
    EXPECT_EQ(CommentCol, 0x71);
    EXPECT_EQ(dClickCommand, 64);
    EXPECT_STREQ(ToolText[0], "Run command|%p");
    EXPECT_STREQ(ToolText[1], "Command prompt|%h%eSHELL%");
    EXPECT_STREQ(ToolText[2], "Make|bash -o pipefail -c \"make 2>&1 | tee _errors_\"");
    EXPECT_STREQ(ToolText[3], "Compile|bash -o pipefail -c 'cc -c \"$1\" 2>&1 | tee _errors_' sh %f");
    EXPECT_STREQ(ToolText[4], "Man|%h%sman %w");
    EXPECT_STREQ(ToolText[5], "Filter|%h%N%sbash -c \"%p < _in_ > _out_\"");
    EXPECT_STREQ(ToolText[6], "");
    // Only seven slots are listed; the language zero-fills the other nine, so those are checked to
    // be 0.
    const int menu[16] = {11, 12, 31, 28, 41, 25, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(RightMenu[i], menu[i]) << i;
}

TEST_F(ConfigTest, OneValueChangesOnlyThatValue) {
    write_file("vux.cfg", "TabSize=8\r\n");
    EXPECT_TRUE(load_config());
    EXPECT_EQ(TabSize, 8);
    EXPECT_EQ(WrapColumn, 77);
    // A file without Keymap lines still leaves the built-in bindings in place.
    EXPECT_EQ(key_command(CTRL_O), 1);
}

// A leading 0 selects octal, but hexadecimal cannot be written, because x is not part of the run.
// For NormCol=0x1f just "0" is converted, and the default 0x70 becomes 0.
TEST_F(ConfigTest, NumbersReadAsTheRunOfMinusAndDigits) {
    struct Case {
        const char* line;
        int* value;
        int expected;
    } cases[] = {
        {"tabsize=010", &TabSize, 8},        // octal
        {"TABSIZE=4x", &TabSize, 4},         // cut at the first other character
        {"bigcursor=1", &BigCursor, 1},      // booleans keep what was read
        {"BigCursor=-1", &BigCursor, -1},
        {"NormCol=0x1f", &NormCol, 0},       // "0" then "x" ends the run
        {"screenheight=", &ScreenHeight, 0},  // no number reads 0
    };
    for (const Case& c : cases) {
        // Without the reset, a value from one case could satisfy the next one that uses the same
        // setting.
        reset_config();
        write_file("vux.cfg", std::string(c.line) + "\r\n");
        EXPECT_TRUE(load_config()) << c.line;
        EXPECT_EQ(*c.value, c.expected) << c.line;
    }
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(ConfigTest, ValueOutOfRangeStopsWithTheRangeMessage) {
    // In 08 the leading 0 selects octal and 8 is no octal digit, so the value is 0, below the
    // minimum of 1. Loading stops there: the line before it has taken effect, the one after it has
    // not, and TabSize keeps its default.
    write_file("vux.cfg", "WrapColumn=60\r\ntabsize=08\r\nUndoLevels=3\r\n");
    EXPECT_FALSE(load_config());
    EXPECT_EQ(WrapColumn, 60);  // read before the bad line
    EXPECT_EQ(TabSize, 4);
    EXPECT_EQ(UndoLevels, 16);  // never read
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(boxes().find("Error in config file:\nValue of tabsize= must be between 1 and 79\n"),
              std::string::npos)
        << boxes();
}

// Every tab size that the Tab size command and -t accept is saved and loads again.
TEST_F(ConfigTest, EveryAcceptedTabSizeLoadsAgain) {
    for (int size : {1, 30, 31, 40, 79}) {
        TabSize = size;
        std::FILE* file = std::fopen((dir / "vux.cfg").c_str(), "wb");
        ASSERT_TRUE(file);
        EXPECT_TRUE(write_config(file));
        // Closing flushes the buffered text; load_config opens the file by name and would
        // otherwise miss what is still in memory.
        std::fclose(file);
        reset_config();
        EXPECT_TRUE(load_config()) << size << boxes();
        EXPECT_EQ(TabSize, size);
    }
    write_file("vux.cfg", "TabSize=80\r\n");
    EXPECT_FALSE(load_config());
}

TEST_F(ConfigTest, RangesOfOtherKeys) {
    // Several values sit just outside their range: 87 is one past the highest command number, 86,
    // and 1000 is one past the highest colour, 999. ShowBar fails on both sides, at 2 and at -2.
    const char* bad[] = {"ScreenHeight=151", "SearchMode=3", "ShowBar=2", "ShowBar=-2",
                         "UICol=1000", "dClickCommand=87", "RightMenu0=-1", "Keymap=5:87"};
    for (const char* line : bad) {
        // Cleared per line so that the count covers one load. The boxes of the last line survive
        // the loop for the check of the keymap message, which names the key in lower case.
        recorder.boxes.clear();
        write_file("vux.cfg", std::string(line) + "\n");
        EXPECT_FALSE(load_config()) << line;
        EXPECT_EQ(recorder.boxes.size(), 1u) << line;
    }
    EXPECT_NE(boxes().find("Value of keymap= must be between 0 and 86"), std::string::npos) << boxes();
}

TEST_F(ConfigTest, KeymapLines) {
    // Command 0 unbinds a key, as the first line does to the built-in Ctrl+O. Keys may be negative
    // or wider than 16 bits, and a number too large for any integer type must not make the load
    // fail.
    write_file("vux.cfg",
               "Keymap=6159:0\r\n"
               "Keymap=5:60\r\n"
               "Keymap=1099511627776:60\r\n"
               "Keymap=-7:3\r\n"
               "Keymap=9999999999999999999999999999:4\r\n"
               "Keymap=7681\r\n");
    EXPECT_TRUE(load_config());
    EXPECT_EQ(key_command(CTRL_O), 0);
    EXPECT_EQ(key_command(5), 60);
    EXPECT_EQ(key_command(1099511627776L), 60);
    // The key is 2 to the power of 40, whose low 16 bits are all zero, so a truncated key would
    // have been stored as key 0.
    EXPECT_EQ(key_command(1099511627776L & 0xFFFF), 0);  // no truncation to a real key
    EXPECT_EQ(key_command(-7), 3);
    EXPECT_EQ(key_command(0x1E01), 0);  // a line without ":" removes the binding
    // Strictly ascending order also rules out two entries for the same key.
    for (size_t i = 1; i < keymap.size(); ++i) EXPECT_LT(keymap[i - 1].key, keymap[i].key);
}

TEST_F(ConfigTest, TextValues) {
    // Key names match in any letter case. Tool texts keep their case, while extension lists are
    // folded to lower case. A name with an extra character, a slot past F, or a blank before or
    // inside the name matches no key, and such a line is skipped without an error, so TabSize
    // stays 4.
    write_file("vux.cfg",
               "TOOL3=Grep|grep %w\r\n"
               "toolf=Last|Echo %F\r\n"
               "BINARYFILES=EXE,Bin\r\n"
               "tool3x=ignored\r\n"
               "toolg=ignored\r\n"
               "  TabSize=9\r\n"
               "Tab Size=9\r\n");
    EXPECT_TRUE(load_config());
    EXPECT_STREQ(ToolText[3], "Grep|grep %w");
    EXPECT_STREQ(ToolText[15], "Last|Echo %F");
    EXPECT_STREQ(BinaryFiles, "exe,bin");
    EXPECT_EQ(TabSize, 4);
}

TEST_F(ConfigTest, LongTextValuesAreCutAt79) {
    std::string tool = "Tool0=" + std::string(74, 't');  // 80 characters: 74 stored
    // The prefix has 9 characters and the value 71, so this line is also exactly 80 long, the most
    // the line reader keeps in one piece.
    std::string list = "HexFiles=" + std::string(71, 'H');
    write_file("vux.cfg", tool + "\r\n" + list + "\r\n");
    EXPECT_TRUE(load_config());
    EXPECT_EQ(std::strlen(ToolText[0]), 74u);
    EXPECT_EQ(std::string(HexFiles), std::string(71, 'h'));
}

TEST_F(ConfigTest, RightMenuSlots) {
    // The slot is one hexadecimal digit in either case, so A means 10. Unlike the tool lines, a
    // character outside the digits does not make the line unknown but picks the nearest end of the
    // table.
    write_file("vux.cfg",
               "RightMenu3=9\r\n"
               "rightmenuA=10\r\n"
               "RightMenuG=5\r\n"
               "RightMenu!=7\r\n"
               "dClickCommand=12\r\n");
    EXPECT_TRUE(load_config());
    EXPECT_EQ(RightMenu[3], 9);
    EXPECT_EQ(RightMenu[10], 10);
    EXPECT_EQ(RightMenu[15], 5);  // beyond "f" is clamped to the last slot
    EXPECT_EQ(RightMenu[0], 7);   // below "0" is clamped to the first
    EXPECT_EQ(dClickCommand, 12);
}

TEST_F(ConfigTest, ShortRightMenuLineReadsNothingBeyondTheLine) {
    // Neither line has a value, and the second has no slot digit either. Both read as 0, and the
    // second falls on slot 0. The defaults there are 12 and 11, so the zeros show that the slots
    // were really written.
    write_file("vux.cfg", "RightMenu1\r\nRightMenu\r\n");
    EXPECT_TRUE(load_config());
    EXPECT_EQ(RightMenu[1], 0);
    EXPECT_EQ(RightMenu[0], 0);
}

TEST_F(ConfigTest, EndOfConfigStopsReading) {
    // The marker is recognised in any letter case and with text after it. TabSize=99 is out of
    // range and would make the load fail if it were still read.
    write_file("vux.cfg", "TabSize=6\r\neNdOfCoNfIg and more\r\nTabSize=7\r\nTabSize=99\r\n");
    EXPECT_TRUE(load_config());
    EXPECT_EQ(TabSize, 6);
}

TEST_F(ConfigTest, BinaryFileIsReadWithoutHarm) {
    std::string bytes;
    // Since 131 is odd, every run of 256 steps yields each byte value once, so the 4096 bytes hold
    // 16 of each, line ends and zero bytes included.
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 131 + 7) % 256));
    // The explicit length of 16 is needed because the text contains a zero byte, where a plain C
    // string would end. That zero also ends the value, which therefore reads as 5.
    bytes.append("\nTabSize=5\0tail\n", 16);
    write_file("vux.cfg", bytes);
    EXPECT_TRUE(load_config());
    EXPECT_EQ(TabSize, 5);
}

TEST_F(ConfigTest, UnreadableFileIsAReadError) {
    // A directory at the path cannot be read even by root, whereas removing read permission would
    // not stop root.
    std::filesystem::create_directory(dir / "vux.cfg");
    EXPECT_FALSE(load_config());
    std::string expected = "Error reading " + (dir / "vux.cfg").string() + ":\nIs a directory\n";
    EXPECT_NE(boxes().find(expected), std::string::npos) << boxes();
}

TEST_F(ConfigTest, WriteThenLoadGivesTheSameConfiguration) {
    install_default_keymap();
    TabSize = 7;
    BigCursor = -1;
    // 999 here and command 86 below are the largest values their ranges accept, so the round trip
    // also covers the upper limits.
    SymbolCol = 999;
    std::strcpy(WrapFiles, "txt;md");
    std::strcpy(ToolText[9], "Lint|lint %f");
    std::strcpy(ToolText[0], "");
    dClickCommand = 31;
    RightMenu[15] = 86;
    // This unbinds a key that the built-in map binds; loading must not bring the binding back.
    set_key(CTRL_O, 0);
    set_key(5, 60);
    set_key(1099511627776L, 2);
    // A copy is needed because free_keymap empties the live map before the load.
    std::vector<KeyBinding> saved_map = keymap;

    std::FILE* file = std::fopen((dir / "vux.cfg").c_str(), "wb");
    ASSERT_TRUE(file);
    EXPECT_TRUE(write_config(file));
    std::fclose(file);

    reset_config();
    free_keymap();
    EXPECT_TRUE(load_config());
    EXPECT_EQ(TabSize, 7);
    EXPECT_EQ(BigCursor, -1);
    EXPECT_EQ(SymbolCol, 999);
    EXPECT_STREQ(WrapFiles, "txt;md");
    EXPECT_STREQ(ToolText[9], "Lint|lint %f");
    EXPECT_STREQ(ToolText[0], "");
    EXPECT_STREQ(ToolText[4], "Man|%h%sman %w");
    EXPECT_EQ(dClickCommand, 31);
    EXPECT_EQ(RightMenu[15], 86);
    // The sizes must match before the loop, which indexes both maps with the same i.
    ASSERT_EQ(keymap.size(), saved_map.size());
    for (size_t i = 0; i < keymap.size(); ++i) {
        EXPECT_EQ(keymap[i].key, saved_map[i].key) << i;
        EXPECT_EQ(keymap[i].command, saved_map[i].command) << i;
    }
}

// Text settings are UTF-8: what the options dialog takes is written and read back
// byte for byte (only ASCII letters of extension lists are folded to lower case).
TEST_F(ConfigTest, Utf8TextSettingsComeBackAsWritten) {
    // Bytes from 0x80 up must pass through the case folding untouched; lowering them one by one as
    // Latin-1 letters would break the sequences. When editing the literals, note that a \x escape
    // swallows every hexadecimal digit after it, so a following letter from a to f would become
    // part of the byte.
    const char* list = "caf\xC3\xA9,\xE6\x97\xA5\xE6\x9C\xAC,\xD0\xB4\xD0\xBE\xD0\xBA";  // café,日本,док
    const char* tool = "Z\xC3\xA4hlen \xF0\x9F\x98\x80|wc %f";                           // Zählen 😀|wc %f
    std::strcpy(AutoFoldFiles, list);
    std::strcpy(ToolText[2], tool);
    std::FILE* file = std::fopen((dir / "vux.cfg").c_str(), "wb");
    ASSERT_TRUE(file);
    EXPECT_TRUE(write_config(file));
    std::fclose(file);
    reset_config();
    EXPECT_TRUE(load_config());
    EXPECT_STREQ(AutoFoldFiles, list);
    EXPECT_STREQ(ToolText[2], tool);
}

TEST_F(ConfigTest, WrittenFormat) {
    install_default_keymap();
    // A negative key sorts before all the built-in ones, so its line must come first in the keymap
    // section.
    set_key(-3, 2);
    std::FILE* file = std::tmpfile();
    ASSERT_TRUE(write_config(file));
    // A stream must be repositioned between writing and reading, and the reading has to start at
    // the first byte.
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(file);
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with this header.
    EXPECT_EQ(text.rfind("# configuration file for VUX 2.24\r\n\r\n# options\r\nScreenHeight=25\r\n"
                         "BinaryFiles=exe,com\r\nHexFiles=\r\n", 0), 0u);
    // Most pieces span the end of one section and the start of the next, which pins the section
    // order as well as the blank lines. Colours are written in decimal, 0x70 as 112, because the
    // reader would stop at the x of a hexadecimal number.
    const char* pieces[] = {
        // Tabs and trailing blanks are kept unless the file says otherwise.
        "LoadTabSize=0\r\nStripOnSave=0\r\n",
        "ShowBar=0\r\n\r\n# colors\r\nNormCol=112\r\nUICol=7\r\n",
        "SymbolCol=112\r\n\r\n# tools\r\nTool0=Run command|%p\r\n",
        "Tool9=\r\nToolA=\r\n",
        "ToolF=\r\n\r\n# menu commands\r\ndClickCommand=64\r\nRightMenu0=11\r\n",
        "RightMenuF=0\r\n\r\n# keymap table\r\nKeymap=-3:2\r\nKeymap=3592:66\r\n",
        "Keymap=6159:1\r\n",
    };
    for (const char* piece : pieces) EXPECT_NE(text.find(piece), std::string::npos) << piece;
    // The 17 characters are two line ends (4), the marker (11) and its own line end (2).
    EXPECT_EQ(text.substr(text.size() - 17), "\r\n\r\nEndOfConfig\r\n");
    size_t pairs = 0;
    for (size_t at = text.find("Keymap="); at != std::string::npos; at = text.find("Keymap=", at + 1)) ++pairs;
    EXPECT_EQ(pairs, keymap.size());
    // Counts line feeds without a carriage return before them; every line must end in CR LF.
    size_t bare = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) ++bare;
    EXPECT_EQ(bare, 0u);
}

TEST_F(ConfigTest, SaveConfigCreatesTheDirectoryAndReplacesTheFile) {
    // Two directory levels do not exist yet, so the save has to create both. They lie inside dir
    // and vanish with it in TearDown.
    std::filesystem::path nested = dir / "deeper" / "vux";
    setenv("VUX_HOME", nested.c_str(), 1);
    TabSize = 3;
    save_config();
    EXPECT_EQ(config_file_path(), (nested / "vux.cfg").string());
    reset_config();
    EXPECT_TRUE(load_config());
    EXPECT_EQ(TabSize, 3);
    TabSize = 2;
    save_config();
    // The second save found a file already in place; exactly one entry afterwards means it was
    // replaced.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(nested)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1u);  // no temporary file left beside it
    reset_config();
    EXPECT_TRUE(load_config());
    EXPECT_EQ(TabSize, 2);
}

// Dotfile managers link vux.cfg into a repository: saving writes through the
// link, which stays a link.
TEST_F(ConfigTest, ASymlinkedConfigFileIsWrittenThroughAndStaysALink) {
    std::filesystem::create_directory(dir / "dotfiles");
    write_file("dotfiles/vux.cfg", "TabSize=4\r\n");
    // A relative link target is resolved from the directory that holds the link, here dir.
    // Renaming a new file onto the link's own path would replace the link with a regular file.
    std::filesystem::create_symlink("dotfiles/vux.cfg", dir / "vux.cfg");
    ASSERT_TRUE(write_config_file((dir / "vux.cfg").string()));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "vux.cfg"));
    EXPECT_NE(read_file("dotfiles/vux.cfg").find("EndOfConfig"), std::string::npos);
}

TEST_F(ConfigTest, FailedWriteLeavesNoPartialFile) {
    // Renaming onto a directory fails after the whole file was written.
    std::filesystem::create_directory(dir / "vux.cfg");
    write_file("vux.cfg/keep", "x");
    // Cleared first so that a nonzero value afterwards must come from the failed write.
    errno = 0;
    EXPECT_FALSE(write_config_file((dir / "vux.cfg").string()));
    EXPECT_NE(errno, 0);
    EXPECT_EQ(read_file("vux.cfg/keep"), "x");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before the comparison. A
    // leftover temporary file would show up as an extra name beside vux.syn, which SetUp created.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"vux.cfg", "vux.syn"}));

    // A directory that cannot be made, even by root: its path runs through a file.
    EXPECT_FALSE(write_config_file((dir / "vux.syn" / "sub" / "vux.cfg").string()));
    EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
