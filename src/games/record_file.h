// The game's record file vux.rec in the state directory: "<score>:<name>", scrambled.
#pragma once
#include <string>

constexpr int RECORD_NAME_SIZE = 30;

struct GameRecord {
    int score = -1;  // -1: no record
    std::string name;
};

std::string record_path();
// The byte-wise scramble; applying it twice gives the byte back.
unsigned char scramble_byte(unsigned char c);
// The file's plain text for a record, and back; a malformed text gives no record.
std::string record_text(const GameRecord& record);
GameRecord parse_record_text(const std::string& text);
// A missing or malformed file gives no record (score -1).
GameRecord read_record_file(const std::string& path);
// Through a temporary file renamed into place, so a failed write keeps the old records.
bool write_record_file(const std::string& path, const GameRecord& record);
