// The narrow seam between the save store and the platform's file system.
// One implementation per platform (disk-win32.cc, disk-posix.cc).
#ifndef FERNHOLT_SAVEFILE_DISK_H_
#define FERNHOLT_SAVEFILE_DISK_H_

#include <cstdint>
#include <cstdio>

enum class OpenForReadResult {
  kOpened,
  kNotFound,  // neither the file nor (possibly) its folder exists
  kNotAFile,  // a directory or other non-file stands at the path
  kInUse,     // another process holds it without sharing
  kFailed,    // any other reason
};

// Opens a file for binary reading without denying others any access.
FILE* openForReading(const char* path, OpenForReadResult* result);

enum class ReplaceCheck {
  kAbsent,  // nothing at the path yet: a new file may be made
  kReplaceable,
  kReadOnly,
  kNotAFile,
  kInUse,  // another process holds it without sharing write and delete
};

// Whether the file at path could be replaced by a rename now.
ReplaceCheck checkReplaceable(const char* path);

// Creates or truncates path for binary writing, denying others access; a
// stale file of that name is reused.
FILE* createForWriting(const char* path);

// Flushes the stream's buffers and the file's data to the disk, then closes
// it. True only when every step succeeded; the stream is closed either way.
bool flushToDiskAndClose(FILE* stream);

// Copies from to to, replacing to. True only when to holds every byte.
bool copyFileReplacing(const char* from, const char* to);

// Renames from to to in one step, replacing to, and writes the change through
// to the disk.
bool renameReplacing(const char* from, const char* to);

// What a file looked like: enough to tell whether a failed step changed it.
struct FileStamp {
  bool exists = false;
  uint64_t size = 0;
  uint64_t modified = 0;  // platform units; only compared
};
FileStamp fileStamp(const char* path);
inline bool sameFileStamp(const FileStamp& a, const FileStamp& b) {
  return a.exists == b.exists && a.size == b.size && a.modified == b.modified;
}

// Deletes path if it exists; errors are ignored.
void removeFileQuietly(const char* path);

#endif  // FERNHOLT_SAVEFILE_DISK_H_
