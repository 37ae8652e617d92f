// The record file: best score and its holder, stored scrambled.
#include "games/record_file.h"

#include <cstdio>
#include <unistd.h>

#include "config/paths.h"
#include "files/regular_file.h"
#include "util/text.h"

// Keeps one game record in a small file: record_text and parse_record_text turn it into
// "score:name" and back, and scramble_byte is applied to each byte on the way out and in. Reading
// ends in the parser, which answers anything malformed with a record of score -1, the same as for
// a file that cannot be opened. Writing goes to a temporary file that replaces the old one only
// after its data has been flushed.
std::string record_path() { return state_dir() + "/vux.rec"; }

// An exclusive or with a constant undoes itself: '0' is 0x30, 0x30 ^ 0xA5 is 0x95, and 0x95 ^ 0xA5
// is 0x30 again.
unsigned char scramble_byte(unsigned char c) { return c ^ 0xA5; }

std::string record_text(const GameRecord& record) {
    // A record that was never set is written with score 0, since the parser refuses a minus sign.
    return std::to_string(record.score < 0 ? 0 : record.score) + ":" + record.name;
}

// Accepts one to nine digits, a colon and a name of at most RECORD_NAME_SIZE bytes without control
// characters below the blank. "12:Al:x" gives score 12 and the name "Al:x", as only the first
// colon separates.
GameRecord parse_record_text(const std::string& text) {
    GameRecord none;
    size_t separator = 0;
    while (separator < text.size() && static_cast<unsigned char>(text[separator]) <= '9') ++separator;
    // The scan stops at the first byte above '9', and ':' comes right after '9' in ASCII. Nine
    // digits make at most 999999999, which fits an int.
    if (separator == 0 || separator > 9 || separator == text.size() || text[separator] != ':') return none;
    // The scan also passed over bytes below '0', such as blanks or a minus sign; they are refused
    // here.
    for (size_t i = 0; i < separator; ++i)
        if (text[i] < '0' || text[i] > '9') return none;
    // parse_number reads a leading 0 as octal; the file holds plain decimal.
    if (text[0] == '0' && separator > 1) return none;
    std::string name = text.substr(separator + 1);
    if (name.size() > RECORD_NAME_SIZE) return none;
    for (unsigned char c : name)
        if (c < ' ') return none;
    GameRecord record;
    record.score = static_cast<int>(parse_number(text.substr(0, separator).c_str()));
    record.name = name;
    return record;
}

GameRecord read_record_file(const std::string& path) {
    FILE* file = fopen_regular(path.c_str());  // a FIFO there would hold the game
    if (!file) return {};
    std::string text;
    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    // Far more than a record needs: anything longer is not a record file.
    while ((c = std::fgetc(file)) != EOF && text.size() <= 64) text += static_cast<char>(scramble_byte(c));
    std::fclose(file);
    // An overlong file arrives here cut to 65 bytes. At most ten of them can be score and colon,
    // so the name is longer than 30 and the parser refuses it.
    return parse_record_text(text);
}

bool write_record_file(const std::string& path, const GameRecord& record) {
    size_t slash = path.rfind('/');
    // A path without a slash, or with its only slash in front, has no directory to make.
    if (slash != std::string::npos && slash > 0 && !make_dirs(path.substr(0, slash))) return false;
    // In the same directory as the record file, because rename cannot move a file to another file
    // system.
    std::string temp = path + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    // Failures are gathered rather than returned at once, so the file is closed and the temporary
    // one removed on each of these paths.
    bool ok = true;
    for (unsigned char c : record_text(record))
        if (std::fputc(scramble_byte(c), file) == EOF) ok = false;
    // fflush hands the buffered bytes to the system and fsync then puts them on disk. Both come
    // before the rename, so the final name does not come to stand for data still unwritten.
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0) ok = false;
    if (std::fclose(file) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(temp.c_str());
    return ok;
}
