// Replacing a file's contents so that a failure never costs the old ones.
//
// The usual way: the new contents go to a fresh temporary file in the same
// directory (created exclusively, mode 0600), every write and the close are
// checked, it is fsynced, given the old file's mode and owner, renamed over the
// file, and the directory is fsynced. A symlink is followed: its target is
// replaced and the link stays.
//
// Where a rename would change what the file is (several hard links, an owner
// vux cannot give, a directory it cannot write), an fsynced copy of the old
// contents is made first, beside the file as NAME.vux-copy (in a directory
// vux cannot write: see unfinished_copy_path), the file is
// overwritten in place, and a failure puts the old contents back from the
// copy. Should vux die meanwhile, the copy stays, and loading the file says so.
//
// Only regular files are written (anything else: ERROR_NOT_REGULAR). On
// failure the file is as it was and no temporary file is left; temporary files
// that a killed vux left (".NAME.vux-PID-XXXXXX") go at the next save.
#pragma once
#include <cstddef>
#include <string>

struct FileStream;

struct SafeWrite {
    const char* name = nullptr;
    // The backup name, or null when there is none (the file is a backup itself).
    const char* backup = nullptr;
    // Whether the previous version stays there afterwards, replacing an older
    // backup; a file that did not exist leaves an empty one.
    bool keep_backup = false;
    // Writes the new contents; false with errno set when it failed. It writes
    // through write_line or into the stream's buffer, emptied by push_stream.
    bool (*write)(FileStream* file, void* context) = nullptr;
    void* context = nullptr;
    // The name is a scratch file of vux's own (a filter's input): whatever has
    // the name now -- a planted symlink, a FIFO, a file with other links -- is
    // replaced by a new file, never written through.
    bool fresh = false;

    // Set when a failure could not put the old contents back; they are then
    // in the file named by rescued.
    bool original_changed = false;
    std::string rescued;
};

// What the copy of an in-place write is called beside the file.
constexpr const char* SAFETY_COPY_SUFFIX = ".vux-copy";

// Where the copy goes when the file's directory cannot take one: the state
// directory's "unfinished" folder, named by the file's device and inode (which
// an in-place write keeps), so that loading the file again finds it.
std::string unfinished_copy_path(unsigned long long device, unsigned long long inode);

// 0, or the error number of the first failure (the file unchanged).
int safe_write(SafeWrite& job);

// The buffers of the stream that safe_write hands to the writer hold this much.
constexpr size_t SAVE_BUFFER_SIZE = 1 << 20;

// Passes what the stream's buffer holds on to be written (file_flush for a
// stream that safe_write did not make); false with errno when writing failed.
bool push_stream(FileStream* file);

// Tests: makes the next owner check act as if the owner could not be kept,
// which sends the write down the in-place way.
extern bool safe_write_force_in_place;
