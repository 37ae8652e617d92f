// The configuration values, named by their vux.cfg keys. Booleans hold -1
// (true) or 0 (false); any nonzero value counts as true.
#pragma once
#include <cstdio>
#include <string>

constexpr int EXT_LIST_SIZE = 80;  // extension lists and tool definitions: 79 characters

extern int ScreenHeight;
extern char BinaryFiles[EXT_LIST_SIZE];
extern char HexFiles[EXT_LIST_SIZE];
extern char AutoFoldFiles[EXT_LIST_SIZE];
extern char AutoIndentFiles[EXT_LIST_SIZE];
extern char WrapFiles[EXT_LIST_SIZE];
extern int WrapColumn;
extern char MakeFiles[EXT_LIST_SIZE];
extern int SearchMode;
extern int BigCursor;
extern int MakeBackups;
extern int CheckFiles;
extern int TabSize;
extern int LoadTabSize;
extern int StripOnSave;
extern int PrintAscii;
extern int ScreenSave;
extern int UndoLevels;
extern int FileSearch;
extern int UseComments;
extern int ShowPos;
extern int ShowMenu;
extern int ShowBar;
extern int NormCol;
extern int UICol;
extern int SelCol;
extern int FoldCol;
extern int KeywordCol;
extern int CommentCol;
extern int StringCol;
extern int NumberCol;
extern int SymbolCol;
extern char ToolText[16][EXT_LIST_SIZE];
extern int dClickCommand;
extern int RightMenu[16];

// Sets every value to its default (start-up and tests).
void reset_config();

// Reads the built-in keymap, vux.cfg and vux.syn; false when start-up must end.
bool load_config();
// Writes the whole configuration in vux.cfg format.
bool write_config(FILE* file);
// The "Save config" command.
void save_config();

// Where vux.cfg is read and written: config_dir() + "/vux.cfg".
std::string config_file_path();
// Writes the configuration to path through a temporary file renamed into place,
// creating the directory; false with errno set, the old file left as it was.
bool write_config_file(const std::string& path);
// The line reader shared by vux.cfg, vux.syn and vux.msg: reads one line of at most
// CONFIG_LINE_LENGTH characters into line (which holds CONFIG_LINE_LENGTH + 1 bytes).
// False when end of file or a read error ended the line; the line is valid either way.
constexpr int CONFIG_LINE_LENGTH = 80;
bool read_config_line(std::FILE* file, char* line);

// Reads the banner lines of vux.msg (once, before the screen opens).
void read_banner();
