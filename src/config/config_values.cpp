// The configuration values and their defaults.
#include <cstring>

#include "config/config.h"
#include "config/config_keys.h"

// Holds the settings as plain global variables and describes most of them in two tables that the
// reader, the writer and the reset all walk. A row ties the name written to vux.cfg, and the
// lower-case form with "=" that the reader looks for, to one variable, its range and its default.
// It points to either a number or a text, and the null pointer of the pair tells the loops which.
// ToolText, dClickCommand and RightMenu stand outside the tables, so the reader, the writer and
// reset_config each handle them in code of their own.
int ScreenHeight;
// A list of extensions such as "exe,com". The reader stores it in lower case, and copy_config_text
// cuts it to EXT_LIST_SIZE - 1 bytes.
char BinaryFiles[EXT_LIST_SIZE];
char HexFiles[EXT_LIST_SIZE];
char AutoFoldFiles[EXT_LIST_SIZE];
char AutoIndentFiles[EXT_LIST_SIZE];
char WrapFiles[EXT_LIST_SIZE];
int WrapColumn;
char MakeFiles[EXT_LIST_SIZE];
int SearchMode;
// A flag: 0 is off. The options dialog writes -1 for on, but vux.cfg may also give 1, so test it
// against 0 and not for one particular value.
int BigCursor;
int MakeBackups;
int CheckFiles;
int TabSize;
int LoadTabSize;
int StripOnSave;
int PrintAscii;
int ScreenSave;
int UndoLevels;
int FileSearch;
int UseComments;
int ShowPos;
int ShowMenu;
int ShowBar;
int NormCol;
int UICol;
int SelCol;
int FoldCol;
int KeywordCol;
int CommentCol;
int StringCol;
int NumberCol;
int SymbolCol;
// Indexed by the hex digit of the Tool0 to ToolF lines in vux.cfg.
char ToolText[16][EXT_LIST_SIZE];
int dClickCommand;
int RightMenu[16];

// In the order vux.cfg lists them.
const ConfigKey option_keys[] = {
    {"ScreenHeight", "screenheight=", &ScreenHeight, nullptr, 0, 150, 25, nullptr},
    {"BinaryFiles", "binaryfiles=", nullptr, BinaryFiles, 0, 0, 0, "exe,com"},
    {"HexFiles", "hexfiles=", nullptr, HexFiles, 0, 0, 0, ""},
    {"AutoFoldFiles", "autofoldfiles=", nullptr, AutoFoldFiles, 0, 0, 0, "c,cpp,cc,h,pas"},
    {"AutoIndentFiles", "autoindentfiles=", nullptr, AutoIndentFiles, 0, 0, 0,
     "c,cpp,cc,h,pas,s,asm,txt,doc,_tx,sh,bash,mak,perl"},
    {"WrapFiles", "wrapfiles=", nullptr, WrapFiles, 0, 0, 0, "txt,doc,htm,html,_tx"},
    {"WrapColumn", "wrapcolumn=", &WrapColumn, nullptr, 0, 256, 77, nullptr},
    {"MakeFiles", "makefiles=", nullptr, MakeFiles, 0, 0, 0, "c,cpp,cc,h,pas,s,asm"},
    {"SearchMode", "searchmode=", &SearchMode, nullptr, 0, 2, 0, nullptr},
    {"BigCursor", "bigcursor=", &BigCursor, nullptr, -1, 1, 0, nullptr},
    {"MakeBackups", "makebackups=", &MakeBackups, nullptr, -1, 1, 0, nullptr},
    {"CheckFiles", "checkfiles=", &CheckFiles, nullptr, -1, 1, -1, nullptr},
    // The Tab size command and -t take 1 ... 79, so a saved tab size always loads again.
    {"TabSize", "tabsize=", &TabSize, nullptr, 1, 79, 4, nullptr},
    // Tabs and trailing blanks are kept: a file comes back as it was loaded.
    {"LoadTabSize", "loadtabsize=", &LoadTabSize, nullptr, 0, 256, 0, nullptr},
    {"StripOnSave", "striponsave=", &StripOnSave, nullptr, -1, 1, 0, nullptr},
    {"PrintAscii", "printascii=", &PrintAscii, nullptr, -1, 1, 0, nullptr},
    {"ScreenSave", "screensave=", &ScreenSave, nullptr, 0, 256, 5, nullptr},
    {"UndoLevels", "undolevels=", &UndoLevels, nullptr, 0, 256, 16, nullptr},
    {"FileSearch", "filesearch=", &FileSearch, nullptr, 0, 256, 2, nullptr},
    {"UseComments", "usecomments=", &UseComments, nullptr, -1, 1, -1, nullptr},
    {"ShowPos", "showpos=", &ShowPos, nullptr, -1, 1, -1, nullptr},
    {"ShowMenu", "showmenu=", &ShowMenu, nullptr, -1, 1, 0, nullptr},
    {"ShowBar", "showbar=", &ShowBar, nullptr, -1, 1, 0, nullptr},
};
// Taken from the table itself, so a new row is read, written and reset with no count to update.
const int option_key_count = sizeof option_keys / sizeof option_keys[0];

const ConfigKey colour_keys[] = {
    {"NormCol", "normcol=", &NormCol, nullptr, 0, 999, 0x70, nullptr},
    {"UICol", "uicol=", &UICol, nullptr, 0, 999, 7, nullptr},
    {"SelCol", "selcol=", &SelCol, nullptr, 0, 999, 7, nullptr},
    {"FoldCol", "foldcol=", &FoldCol, nullptr, 0, 999, 0x40, nullptr},
    {"KeywordCol", "keywordcol=", &KeywordCol, nullptr, 0, 999, 0x74, nullptr},
    {"CommentCol", "commentcol=", &CommentCol, nullptr, 0, 999, 0x71, nullptr},
    {"StringCol", "stringcol=", &StringCol, nullptr, 0, 999, 0x74, nullptr},
    {"NumberCol", "numbercol=", &NumberCol, nullptr, 0, 999, 0x74, nullptr},
    {"SymbolCol", "symbolcol=", &SymbolCol, nullptr, 0, 999, 0x70, nullptr},
};
const int colour_key_count = sizeof colour_keys / sizeof colour_keys[0];

// Six entries are given and the other ten are therefore null, which reset_config turns into empty
// texts.
const char* const default_tools[16] = {
    "Run command|%p",
    "Command prompt|%h%eSHELL%",
    // pipefail: the list ends with the compiler's own exit code, not tee's.
    "Make|bash -o pipefail -c \"make 2>&1 | tee _errors_\"",
    // The file name reaches bash as an argument, never as script text, so a name
    // holding ; or $( ) cannot run anything.
    "Compile|bash -o pipefail -c 'cc -c \"$1\" 2>&1 | tee _errors_' sh %f",
    "Man|%h%sman %w",
    "Filter|%h%N%sbash -c \"%p < _in_ > _out_\"",
};

// Seven slots are given; the remaining nine are 0.
static const int default_right_menu[16] = {11, 12, 31, 28, 41, 25, 1};

static void reset_keys(const ConfigKey* keys, int count) {
    for (int i = 0; i < count; ++i) {
        const ConfigKey& key = keys[i];
        // A row without a number must have both text and fallback_text, since both are then used.
        if (key.number) *key.number = key.fallback;
        else copy_config_text(key.text, key.fallback_text);
    }
}

// The target must have EXT_LIST_SIZE bytes however short the text is, because strncpy fills the
// rest of its limit with zeros. It adds no terminator when the text reaches the limit, so the last
// byte is set separately.
void copy_config_text(char* target, const char* text) {
    std::strncpy(target, text, EXT_LIST_SIZE - 1);
    target[EXT_LIST_SIZE - 1] = 0;
}

// Overwrites what was read from vux.cfg as well. load_config does not call it, so a key absent
// from the file keeps the value it had before loading.
void reset_config() {
    reset_keys(option_keys, option_key_count);
    reset_keys(colour_keys, colour_key_count);
    for (int i = 0; i < 16; ++i) copy_config_text(ToolText[i], default_tools[i] ? default_tools[i] : "");
    dClickCommand = 64;
    for (int i = 0; i < 16; ++i) RightMenu[i] = default_right_menu[i];
}

// The values hold their defaults before anything runs.
[[maybe_unused]] static const bool defaults_installed = (reset_config(), true);
