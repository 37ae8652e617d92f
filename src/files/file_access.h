// Questions about files on disk: existence (with wildcards), size, time, write access.
#pragma once
#include "model/file_stamp.h"

// True when the name, whose last component may hold "*" and "?", names at
// least one regular file.
bool file_exists(const char* name);
// Size in bytes of a regular file; -1 when missing or not a regular file.
long file_size(const char* name);
// st_mtime of a regular file; 0 when missing or not a regular file.
long modification_time(const char* name);
// True when both names lead to one existing file (the same device and inode):
// a symlink and its target, two hard links.
bool same_file(const char* a, const char* b);
// The stamp of a regular file, unknown when missing or not a regular file.
FileStamp file_stamp(const char* name);
// True when the file on disk is no longer the one the stamp was taken of: it
// was changed, replaced or deleted. An unknown stamp is never stale.
bool file_changed_since(const char* name, const FileStamp& stamp);
// The write-access test: access(W_OK) on the file, or on its directory when
// the file does not exist.
bool file_writable(const char* name);
// "*" matches any run, "?" one character; case-sensitive. "*.*" matches every name.
bool match_wildcard(const char* pattern, const char* name);
bool has_wildcards(const char* name);
