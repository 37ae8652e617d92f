/*
 * Checks the commands that write buffers out: Write, Save and quit, Print, and the rescue of
 * modified text when a signal ends the program. Most tests build a buffer in memory, queue the
 * keys for the prompts, run the command and compare a snapshot of the scratch directory, so files
 * that should not have appeared are noticed too. Printing is sent to a small script in place of
 * lpr, and the signal test runs in a child process. The last test starts the real program and
 * feeds it keys from a file.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "config/config.h"
#include "config/syntax_def.h"
#include "display/message_line.h"
#include "files/emergency_save.h"
#include "files/file_access.h"
#include "loop/commands.h"
#include "save_fixture.h"

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

namespace {

class SaveCommands : public SaveTest {
protected:
    // The buffer gets a name in the scratch directory but no file is made, so whatever later
    // appears there was written by the command. The default flag gives plain newline ends; passing
    // 0 gives CR LF.
    Buffer* edit(const std::string& name, const std::vector<std::string>& lines, uint32_t flags = BUF_UNIX) {
        Buffer* buffer = make_current_buffer(lines, flags | BUF_MODIFIED);
        std::strcpy(buffer->name, path(name).c_str());
        return buffer;
    }
};

}  // namespace

TEST_F(SaveCommands, WriteToItsOwnNameWritesAnUnchangedBuffer) {
    Buffer* buffer = edit("same.txt", {"text"});
    buffer->flags &= ~BUF_MODIFIED;
    // The prompt already holds the buffer's name, so Enter alone accepts it.
    answers.keys = {13};
    cmd_write(0);
    EXPECT_EQ(snapshot(), (Files{{"same.txt", "text"}}));
}

TEST_F(SaveCommands, WriteToAnotherExistingNameAsksFirst) {
    write("other.txt", "other");
    Buffer* buffer = edit("mine.txt", {"mine"});
    // The first character typed replaces the default name.
    for (char c : path("other.txt")) answers.keys.push_back(static_cast<unsigned char>(c));
    answers.keys.push_back(13);
    // The prompt consumes the queue, so the typed name is copied for the second attempt.
    std::deque<int> typed = answers.keys;
    answers.keys.push_back('n');
    cmd_write(0);
    EXPECT_TRUE(was_shown(" already exists - overwrite"));
    // The name must change only once the write has gone through; a refusal leaves both the
    // buffer's name and the other file as they were.
    EXPECT_EQ(std::string(buffer->name), path("mine.txt"));
    EXPECT_EQ(snapshot(), (Files{{"other.txt", "other"}}));

    answers.keys = typed;
    answers.keys.push_back('y');
    cmd_write(0);
    EXPECT_EQ(std::string(buffer->name), path("other.txt"));
    EXPECT_EQ(snapshot(), (Files{{"other.txt", "mine"}}));
}

// An empty answer cancels; a Write that fails under a new name leaves the buffer
// its old name, syntax, file time and flags.
TEST_F(SaveCommands, WriteWithAnEmptyAnswerOrThatFailsKeepsTheOldName) {
    ASSERT_TRUE(read_syntax_file_at(std::string(VUX_TEST_DATA) + "/../data/vux.syn"));
    fs::create_directory(path("dir.pas"));
    const struct {
        const char* answer;  // null: the default name is erased
        const char* message;
    } cases[] = {{nullptr, nullptr}, {"dir.pas", "Is a directory"}, {"no/such/dir/x.pas", "No such file"}};
    for (const auto& c : cases) {
        Buffer* buffer = edit("prog.c", {"int x;"}, BUF_UNIX);
        buffer->flags &= ~BUF_MODIFIED;
        // A recognisable value that no real file time would match, to show that the failed write
        // did not update it.
        buffer->file_stamp.time_ns = 12345;
        buffer->syntax = choose_syntax(buffer->name, buffer);
        const SyntaxDef* c_syntax = buffer->syntax;
        uint32_t flags = buffer->flags;
        answers.screens.clear();
        answers.keys.clear();
        if (c.answer)
            for (char ch : path(c.answer)) answers.keys.push_back(static_cast<unsigned char>(ch));
        else
            answers.keys.push_back(8);
        // Enter accepts the name, 'y' is there for an overwrite question and 27 closes the error
        // box.
        answers.keys.insert(answers.keys.end(), {13, 'y', 27});
        cmd_write(0);
        EXPECT_EQ(std::string(buffer->name), path("prog.c")) << c.answer;
        EXPECT_EQ(buffer->syntax, c_syntax) << c.answer;
        EXPECT_EQ(buffer->file_stamp.time_ns, 12345) << c.answer;
        EXPECT_EQ(buffer->flags, flags) << c.answer;
        if (c.message) EXPECT_TRUE(was_shown(c.message)) << c.answer;
        else EXPECT_FALSE(was_shown("Writing")) << "an empty answer wrote";
        // Each round makes a new buffer, so the old one is removed first.
        free_all_buffers();
    }
    EXPECT_EQ(snapshot(), (Files{{"dir.pas", "<dir>"}}));
    free_syntax_defs();
}

TEST_F(SaveCommands, WriteOnABufferOpenedReadOnlyIsRefused) {
    write("locked.txt", "old\n");
    Buffer* buffer = load(path("locked.txt"), OPEN_READONLY);
    ASSERT_TRUE(buffer->flags & BUF_LOCKED);
    // The 'y' is queued so that the refusal cannot be owed to a missing answer.
    answers.keys = {13, 'y'};
    cmd_write(0);
    EXPECT_STREQ(message_text, "File is read-only");
    EXPECT_EQ(read("locked.txt"), "old\n");
    EXPECT_FALSE(was_shown("Writing"));
}

TEST_F(SaveCommands, WriteUnderANewNameChoosesTheSyntaxAgain) {
    ASSERT_TRUE(read_syntax_file_at(std::string(VUX_TEST_DATA) + "/../data/vux.syn"));
    Buffer* buffer = edit("prog.c", {"begin end."});
    buffer->syntax = choose_syntax(buffer->name, buffer);
    // Plants a syntax state at the end of the line, as left by colouring under the old syntax.
    buffer->first_line->end_state = 1;
    const SyntaxDef* c_syntax = buffer->syntax;
    for (char c : path("prog.pas")) answers.keys.push_back(static_cast<unsigned char>(c));
    answers.keys.push_back(13);
    cmd_write(0);
    EXPECT_EQ(std::string(buffer->name), path("prog.pas"));
    ASSERT_NE(buffer->syntax, nullptr);
    EXPECT_NE(buffer->syntax, c_syntax);
    EXPECT_NE(std::strstr(buffer->syntax->files, "pas"), nullptr);
    // States computed under one syntax mean nothing under another, so the change must reset them
    // to -1, unknown.
    EXPECT_EQ(buffer->first_line->end_state, -1);
    EXPECT_EQ(snapshot(), (Files{{"prog.pas", "begin end."}}));
    // The buffer's syntax pointer leads into the loaded definitions, so the buffers are freed
    // before them.
    free_all_buffers();
    free_syntax_defs();
}

TEST_F(SaveCommands, WriteUnderANewNameOfTheSameSyntaxKeepsTheLineStates) {
    ASSERT_TRUE(read_syntax_file_at(std::string(VUX_TEST_DATA) + "/../data/vux.syn"));
    Buffer* buffer = edit("prog.c", {"/* open", "comment */"});
    buffer->syntax = choose_syntax(buffer->name, buffer);
    buffer->first_line->end_state = 1;
    const SyntaxDef* c_syntax = buffer->syntax;
    for (char c : path("copy.c")) answers.keys.push_back(static_cast<unsigned char>(c));
    answers.keys.push_back(13);
    cmd_write(0);
    EXPECT_EQ(std::string(buffer->name), path("copy.c"));
    EXPECT_EQ(buffer->syntax, c_syntax);
    // The .c name selects the same definition, so the planted state is still valid and must not be
    // thrown away.
    EXPECT_EQ(buffer->first_line->end_state, 1);
    EXPECT_EQ(snapshot(), (Files{{"copy.c", "/* open\ncomment */"}}));
    free_all_buffers();
    free_syntax_defs();
}

TEST_F(SaveCommands, SaveAndQuitSavesAndClosesEveryBuffer) {
    edit("a.txt", {"a"});
    // This buffer is not marked modified, so it is closed without writing a file.
    make_current_buffer({"unchanged"}, 0);
    edit("b.txt", {"b"});
    cmd_save_and_quit(0);
    EXPECT_EQ(buffer_count, 0);
    EXPECT_EQ(snapshot(), (Files{{"a.txt", "a"}, {"b.txt", "b"}}));
}

TEST_F(SaveCommands, SaveAndQuitWritesNoFileForTheKillBufferOrABrowserFile) {
    edit("a.txt", {"a"});
    for (uint32_t special : {BUF_KILL, BUF_ERRORS}) {
        // Both are marked modified, so it is the special flag alone that keeps them from being
        // saved.
        Buffer* buffer = make_current_buffer({"entry"}, BUF_UNIX | BUF_MODIFIED | special);
        std::strcpy(buffer->name, special == BUF_KILL ? "kill" : "browse");
    }
    cmd_save_and_quit(0);
    EXPECT_EQ(buffer_count, 0);
    EXPECT_EQ(snapshot(), (Files{{"a.txt", "a"}}));
}

TEST_F(SaveCommands, SaveAndQuitStopsAtTheFirstFailure) {
    edit("a.txt", {"a"});
    Buffer* failing = edit("no/such/dir.txt", {"x"});
    edit("b.txt", {"b"});
    cmd_save_and_quit(0);
    EXPECT_TRUE(was_shown("No such file or directory"));
    // The newest buffer is handled first: b.txt is saved and closed, the next one fails and stays
    // in front, and a.txt behind it is left open and unsaved.
    ASSERT_EQ(buffer_count, 2);
    EXPECT_EQ(buffers[0], failing);
    EXPECT_EQ(snapshot(), (Files{{"b.txt", "b"}}));
}

namespace {

// A stand-in lpr on PATH that copies what it is sent to a file.
class PrintTest : public SaveCommands {
protected:
    std::string saved_path;
    void SetUp() override {
        SaveCommands::SetUp();
        const char* p = std::getenv("PATH");
        saved_path = p ? p : "";
        fs::create_directory(dir / "bin");
        // The script calls cat by its full path because PATH is about to hold nothing but this one
        // directory.
        std::ofstream(dir / "bin/lpr") << "#!/bin/sh\nexec /bin/cat > \"" << path("printed") << "\"\n";
        fs::permissions(dir / "bin/lpr", fs::perms(0755));
        setenv("PATH", path("bin").c_str(), 1);
        answers.esc_when_done = false;
    }
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        SaveCommands::TearDown();
    }
};

}  // namespace

TEST_F(PrintTest, TextGoesToLprWithCrLfAndAFormFeed) {
    PrintAscii = -1;
    edit("t.txt", {"a\tb\x81", "c"});
    answers.keys = {13};
    cmd_print(0);
    EXPECT_TRUE(was_shown("Print indent"));
    // The tab and the byte 0x81 each come out as one blank here. CR LF stands between the lines
    // but not after the last, which is followed by the form feed.
    EXPECT_EQ(read("printed"), "a b \r\nc\f");
    EXPECT_STREQ(message_text, "Printing completed");
    EXPECT_EQ(message_mode, 1) << "the result must outlast the redraw after the command";
}

TEST_F(PrintTest, BinaryGoesWithoutAQuestionOrLineEnds) {
    edit("b.bin", {"\x01\x02", "\r\n"}, BUF_BINARY);
    cmd_print(0);
    EXPECT_FALSE(was_shown("Print indent"));
    // The two stored lines are joined with nothing between them; the CR LF seen here is the
    // buffer's own data, and just the form feed is added.
    EXPECT_EQ(read("printed"), "\x01\x02\r\n\f");
}

TEST_F(PrintTest, CancelledIndentQuestionPrintsNothing) {
    edit("t.txt", {"a"});
    answers.keys = {27};
    cmd_print(0);
    // The script creates the output file when it starts, so its absence shows that lpr was not
    // run.
    EXPECT_FALSE(fs::exists(dir / "printed"));
}

TEST_F(PrintTest, WithoutLprThePrinterIsNotReady) {
    // The directory does not exist, so lpr cannot be found; TearDown puts the saved PATH back.
    setenv("PATH", path("nowhere").c_str(), 1);
    answers.esc_when_done = true;
    edit("t.txt", {"a"});
    answers.keys = {13};
    cmd_print(0);
    EXPECT_TRUE(was_shown("Printer not ready"));
}

namespace {

// Runs body in a child that then gets SIGTERM; true when the child died of it.
template <class Body>
bool dies_of_sigterm(Body body) {
    // The child has its own copy of the buffers but shares the disk, so the parent can look at the
    // rescued files while its own state is untouched.
    pid_t child = fork();
    if (child == 0) {
        install_ending_signal_handlers();
        body();
        raise(SIGTERM);
        // Reached if the signal did not end the child. _exit skips the exit handlers and buffered
        // output inherited from the test process, and the status makes the parent return false.
        _exit(3);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return false;
    // The handler must let the signal kill the process after saving; a normal exit, whatever its
    // status, does not count.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}

}  // namespace

TEST_F(SaveCommands, SigtermWritesModifiedBuffersBesideTheirFiles) {
    StripOnSave = -1;  // the rescue writes lines as a save would
    write("notes.txt", "on disk");
    // A rescue file from before must not be overwritten, so the new one gets the suffix .save.1.
    write("notes.txt.save", "an earlier rescue");
    write("clean.txt", "clean");
    // The three trailing blanks come down to one in the rescued file, and the flags 0 give a CR LF
    // between the lines.
    Buffer* notes = edit("notes.txt", {"  edited   ", "line"}, 0);
    Buffer* clean = edit("clean.txt", {"clean"});
    clean->flags &= ~BUF_MODIFIED;
    // Hex text is turned back into bytes: 41 and 42 become A and B, while 4G is no hex number and
    // is left out.
    edit("new.hex", {"41 4G 42"}, BUF_HEX);
    ASSERT_TRUE(dies_of_sigterm([] {}));
    EXPECT_EQ(snapshot(), (Files{{"notes.txt", "on disk"},
                                 {"notes.txt.save", "an earlier rescue"},
                                 {"notes.txt.save.1", "  edited \r\nline"},
                                 {"clean.txt", "clean"},
                                 {"new.hex.save", "AB"}}));
    // The rescued text may be private, so the owner alone can read and write the file.
    EXPECT_EQ(stat_of(path("notes.txt.save.1")).st_mode & 0777, 0600u);
    (void)notes;
}

// The whole program: typed text, then Save and quit.
TEST_F(SaveCommands, SaveAndQuitThroughTheProgramWritesTheFileAndEndsWithStatusZero) {
    write("a.txt", "hello\n\tworld   \n");
    // The script types X at the start of the text and then presses the key for Save and quit.
    write("keys", "\"X\" ctrl+z");
    // Settings and state are directed into the scratch directory, and the output is discarded, so
    // that the run does not depend on the user's own environment.
    std::string command = "VUX_HOME='" + path("home") + "' XDG_STATE_HOME='" + path("state") + "' " VUX_BINARY
                          " --headless --keys keys a.txt >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // system returns a wait status, so it must be checked for a normal exit before the exit code
    // is taken from it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Apart from the typed X the bytes are the same: the tab and the trailing blanks pass through
    // loading and saving unchanged.
    EXPECT_EQ(read("a.txt"), "Xhello\n\tworld   \n");
    EXPECT_FALSE(fs::exists(dir / "a.txt.bak"));
}
