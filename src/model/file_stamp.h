// What a buffer remembers of its file on disk, to notice another program's change.
#pragma once

struct FileStamp {
    long long time_ns = -1;  // st_mtim in nanoseconds; -1 when unknown
    long long size = -1;
    unsigned long long device = 0, inode = 0;

    bool known() const { return time_ns >= 0; }
    bool operator==(const FileStamp&) const = default;
};
