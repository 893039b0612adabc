// The narrow seam between the save store and the platform's file system.
// One implementation per platform (disk-win32.cc, disk-posix.cc).
#ifndef FERNHOLT_SAVEFILE_DISK_H_
#define FERNHOLT_SAVEFILE_DISK_H_

#include <cstdio>
#include <string>

// Why a disk call below failed, in the terms the store acts on. Each call
// that can fail takes a DiskFault* last and sets it when it fails; a call
// that succeeds may leave it as it was.
enum class DiskFaultKind {
  kNone,
  kBusy,      // a sharing or lock violation: another program holds the file
  kDenied,    // access denied: a permission, or a hold Windows reports so
  kReadOnly,  // the file or the medium is write-protected
  kDiskFull,
  kNotFound,
  kNoLinks,   // this file system cannot hard-link the file
  kNotAFile,  // a folder or other non-file stands at the path, or a path no
              // rename can replace
  kFailed,    // any other reason
};

// The kind, and the system's own number for it: GetLastError() on Windows,
// errno elsewhere; 0 where the platform gave none (a read-only mark read
// from the attributes, say). The kind decides what the run does and which
// box it shows; the number is for the tool's words only.
struct DiskFault {
  DiskFaultKind kind = DiskFaultKind::kNone;
  int systemError = 0;

  DiskFault() = default;
  // A fault is often named by its kind alone, as a test's injected one is.
  DiskFault(DiskFaultKind faultKind, int error = 0) : kind(faultKind), systemError(error) {}
};

// What the bytes of the paths below are, on Windows: 0, the ANSI code page,
// what the narrow calls would make of them (the default); 65001, UTF-8, which
// holds names no ANSI code page does: fernholt-tool takes its paths from a
// UTF-16 command line, and both of the player's programs carry the save's
// path so, as it may lie in any user's profile folder. Set once, before the
// first call. POSIX paths are bytes, and it is not read there.
extern unsigned DiskPathCodePage;

// Opens a file for binary reading without denying others any access. When
// it fails, the fault's kind says why: kNotFound (neither the file nor
// possibly its folder exists), kNotAFile (a folder stands there), kBusy
// (another process holds it without sharing), or another reason.
FILE* openForReading(const char* path, DiskFault* fault);

// Whether a rename could replace the file at path now, or make it: true,
// with *present telling which. False with the fault's kind saying why:
// kReadOnly, kNotAFile (nor anything else a rename can replace), or kBusy
// or kDenied (another process holds it without sharing write and delete).
bool checkReplaceable(const char* path, bool* present, DiskFault* fault);

// Creates or truncates path for binary writing; a stale file of that name is
// replaced. On Windows others are denied access while it is open; POSIX has
// no such mode, and the POSIX side denies nothing.
FILE* createForWriting(const char* path, DiskFault* fault);

// Flushes the stream's buffers and the file's data to the disk, then closes
// it. True only when every step succeeded; the stream is closed either way.
bool flushToDiskAndClose(FILE* stream, DiskFault* fault);

// Copies from to a new file to and flushes it to the disk. True only when to
// holds every byte; a copy cut short is removed.
bool copyFileFlushed(const char* from, const char* to, DiskFault* fault);

// Gives the file at existing the further name newName, which must not exist
// (CreateHardLinkW, link()). kNoLinks when the file system has no links.
bool linkFile(const char* existing, const char* newName, DiskFault* fault);

// Gives to the attributes of from that the player set or the system keeps:
// hidden, system and archive on Windows, the permission bits elsewhere.
bool copyFileAttributes(const char* from, const char* to, DiskFault* fault);

// The path a rename must land on to replace the file at path: the path
// itself, or for a symbolic link the file it points to, so that the link
// stays.
std::string replaceTargetOf(const std::string& path);

// Renames from to to in one step, replacing to, then flushes the folder's
// names to the disk where the platform lets a program do so (fsync of the
// folder; FlushFileBuffers on a handle to it, which Wine makes an fsync). A
// refused flush leaves the rename done and is not told as a flush.
bool renameReplacing(const char* from, const char* to, DiskFault* fault);

// Deletes path if it exists; errors are ignored.
void removeFileQuietly(const char* path);

// Deletes path; true when it is gone, also when it was never there.
bool removeFile(const char* path, DiskFault* fault);

// Waits, doing nothing: the pause between the tries of a disk call.
void pauseMilliseconds(unsigned milliseconds);

// Whether anything (a file, a folder, a link) stands at path. A file another
// program holds still counts.
bool fileExists(const char* path);

// Whether something other than a file (a folder, a device) stands at path:
// nothing a run made, and nothing a rename or a removal of a file can clear.
bool isOtherThanFile(const char* path);

// Whether both paths name one file, however they are spelt: the same file
// under two names (a hard link, a symbolic link, another case or a relative
// path), or one path twice. False when either is missing.
bool isSameFile(const char* path, const char* otherPath);

// Clears the read-only mark of the file at path, if it has one, so that a
// rename may replace it (Windows refuses to; POSIX renames over it anyway and
// has nothing to clear). Errors are ignored: the rename then says why.
void clearReadOnlyQuietly(const char* path);

// The calls above that can fail, each by its own name, for the hook below.
enum class DiskCall {
  kOpenForReading,
  kCheckReplaceable,
  kCreateForWriting,
  kFlushToDiskAndClose,
  kCopyFileFlushed,
  kLinkFile,
  kCopyFileAttributes,
  kRenameReplacing,
  kRemoveFile,
};

// A test's way in, which production never sets: each call above that takes a
// DiskFault first asks the hook, naming itself, and when the hook returns
// true the call fails at once with the fault the hook set, doing nothing on
// the disk. A hook that fails the Nth call walks a store through a failure at
// every step of it.
using DiskFailureHook = bool (*)(DiskCall call, DiskFault* fault);
extern DiskFailureHook DiskCallFailure;

// Whether the hook fails this call; the platform sides ask it first.
bool diskCallFails(DiskCall call, DiskFault* fault);

// A test's way into copyFileFlushed itself, which production never sets
// either: where the copy is a loop of reads (POSIX), each read of the source
// first asks it, with the bytes copied so far, and fails with the errno it
// returns (0: the read goes ahead), as a disk that fails part-way through a
// file does. CopyFileW is one call and never asks it.
using DiskCopyReadHook = int (*)(unsigned long long copied);
extern DiskCopyReadHook DiskCopyReadError;

// What a call above has just done to the names and the data on the disk,
// told after the fact to a test that replays a power loss at each step
// (src/testing/power_loss.h). Production sets no witness. A flush is told
// only once the platform said it was done, so that a flush left out is a
// flush the test does not see.
enum class DiskEffect {
  kCreated,        // path: a new, empty file, in place of any stale one
  kCopied,         // path: a new file with the bytes of other, not yet flushed
  kLinked,         // path: a further name of the file at other
  kRenamed,        // path: the file that stood at other, in place of what stood here
  kRemoved,        // path: nothing stands here any more
  kFileFlushed,    // the data of path (null: of the file last created) is on the disk
  kFolderFlushed,  // the names in path's folder are on the disk
};
using DiskEffectWitness = void (*)(DiskEffect effect, const char* path, const char* other);
extern DiskEffectWitness DiskEffectSeen;

// Tells the witness, if one is set.
void noteDiskEffect(DiskEffect effect, const char* path, const char* other = nullptr);

#endif  // FERNHOLT_SAVEFILE_DISK_H_
