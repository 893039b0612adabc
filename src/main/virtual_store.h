// The copy of the save that Windows keeps for a game it virtualises.
//
// A 32-bit program without a requestedExecutionLevel in its manifest, run
// by a standard user, may not write under Program Files, ProgramData or the
// Windows folder; Windows sends its writes there to
// %LOCALAPPDATA%\VirtualStore\ + the path without its drive, and from then
// on reads that copy in place of the original. The updater asks to run as
// the invoker and is not virtualised, so it must pick that copy itself.
//
// The path logic here is portable and works on UTF-16, which spells every
// user's profile folder; the system lookups are in virtual_store-win32.cc.
#ifndef FERNHOLT_MAIN_VIRTUAL_STORE_H_
#define FERNHOLT_MAIN_VIRTUAL_STORE_H_

#include <cstdint>
#include <string>

// Whether path starts with a drive and its root ("C:\" or "C:/"): the only
// paths Windows virtualises, never a UNC or relative one.
bool hasDriveRoot(const std::wstring& path);

// Where Windows keeps the virtualised copy of path ("C:\dir\file"):
// localAppData + "\VirtualStore" + "\dir\file". Empty when path has no
// drive root or localAppData is empty.
std::wstring virtualStorePathOf(const std::wstring& path, const std::wstring& localAppData);

// A file's presence and last write time, as the system counts it. known is
// false where the system would not say whether the file is there (a
// refusal other than "not found").
struct FileStamp {
  bool present = false;
  uint64_t lastWrite = 0;
  bool known = true;
};

// Whether the virtualised copy is the save the game reads: it is the only
// copy, or at least as new as the one under the virtualised folder. A sound
// backup (the caller weighs it) stands in for a missing virtualised save (a
// botched undo there), so that the run refuses it as a missing save instead
// of updating the other copy. An older copy is a leftover.
bool virtualCopyIsTheSave(FileStamp originalSave, FileStamp virtualSave, FileStamp virtualBackup);

// Which save a run of a virtualised installation works on.
enum class SaveCopyChoice {
  kOriginal,  // the one under the virtualised folder
  kCopy,      // the virtualised copy
  kNeither,   // the copy may be the save, but cannot be opened: change nothing
};

// The copy where virtualCopyIsTheSave says so and the programs can open it
// (copyOpenable: its name, and its neighbours', work with the file calls),
// else the original; neither where the copy is the save but cannot be
// opened, or where the system would not say whether it or its backup is
// there. Updating the original then would change a file the game does not
// read and report it done.
SaveCopyChoice chooseSaveCopy(FileStamp originalSave, FileStamp virtualSave,
                              FileStamp virtualBackup, bool copyOpenable);

// The save the game reads (Windows only: virtual_store-win32.cc), in *save
// as UTF-8, the disk seam's code page in both programs (DiskPathCodePage):
// the virtualised copy of savePath where Windows would virtualise the game's
// writes to it and that copy is the save, else savePath itself. The
// virtualised folders are asked of the system, and each is compared with
// savePath after both are spelt in full and long (an 8.3 name, "..",
// another case), as the system compares file names. False, with *save
// empty, where chooseSaveCopy says neither.
bool findSaveTheGameReads(const std::wstring& savePath, std::string* save);

#endif  // FERNHOLT_MAIN_VIRTUAL_STORE_H_
