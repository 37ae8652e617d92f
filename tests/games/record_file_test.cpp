/*
 * Checks the record file from both ends: what write_record_file stores is read back with
 * read_record_file, and the raw bytes are inspected or forged through scramble_byte. That function
 * both scrambles and unscrambles, which the helper and the byte test rely on.
 */
#include "games/record_file.h"

#include <fstream>
#include <iterator>

#include "games_fixture.h"

namespace {

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Scrambles the text so that the reader gets it back in plain form. A bad file is then refused for
// its contents, not for lacking the scrambling. The stream closes on return, before the file is
// read.
void write_plain(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    for (unsigned char c : text) out.put(static_cast<char>(scramble_byte(c)));
}

using RecordFileTest = GamesTest;

TEST_F(RecordFileTest, LivesInTheStateDirectory) {
    EXPECT_EQ(record_path(), (state_home / "vux" / "vux.rec").string());
}

TEST_F(RecordFileTest, RecordsSurviveTheRoundTrip) {
    // Thirty characters is the longest name tried. "x:y 9" shows that only the first colon
    // separates score and name.
    const GameRecord cases[] = {{0, ""}, {7, "Ann"}, {123456, "a name of exactly thirty chars"}, {12, "x:y 9"}};
    for (const auto& record : cases) {
        SCOPED_TRACE(record.name);
        ASSERT_TRUE(write_record_file(record_path(), record));
        GameRecord back = read_record_file(record_path());
        EXPECT_EQ(back.score, record.score);
        EXPECT_EQ(back.name, record.name);
    }
}

TEST_F(RecordFileTest, FileHoldsScoreSeparatorAndNameScrambled) {
    ASSERT_TRUE(write_record_file(record_path(), {42, "Bo"}));
    std::string bytes = file_bytes(record_path());
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_NE(bytes, "42:Bo");
    std::string plain;
    for (unsigned char c : bytes) plain += static_cast<char>(scramble_byte(c));
    EXPECT_EQ(plain, "42:Bo");
    EXPECT_FALSE(std::filesystem::exists(record_path() + ".tmp"));
}

TEST_F(RecordFileTest, MissingOrBadFilesGiveNoRecord) {
    EXPECT_EQ(read_record_file(record_path()).score, -1);
    // write_record_file creates this directory itself, but write_plain does not.
    std::filesystem::create_directories(state_home / "vux");
    // The long name has 33 characters, and 99999999999 does not fit in a 32-bit int. A score of -1
    // must be refused too, since -1 stands for no record.
    const char* bad[] = {"", "12", ":Ann", "abc", "-1:Ann", "1x:Ann", "012:Ann", "12;Ann",
                         "1:a name that is longer than thirty", "5:tab\there", "99999999999:Ann"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        write_plain(record_path(), text);
        GameRecord record = read_record_file(record_path());
        EXPECT_EQ(record.score, -1);
        EXPECT_EQ(record.name, "");
    }
}

TEST_F(RecordFileTest, FailedWriteKeepsTheOldRecord) {
    ASSERT_TRUE(write_record_file(record_path(), {3, "Old"}));
    // The temporary file cannot be created where a directory of its name stands.
    std::filesystem::create_directory(record_path() + ".tmp");
    EXPECT_FALSE(write_record_file(record_path(), {9, "New"}));
    GameRecord kept = read_record_file(record_path());
    EXPECT_EQ(kept.score, 3);
    EXPECT_EQ(kept.name, "Old");
}

}  // namespace
