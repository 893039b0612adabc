// The copy of the save that Windows keeps for a game it virtualises.
//
// A 32-bit program without a requestedExecutionLevel in its manifest, run
// by a standard user, may not write under Program Files, ProgramData or the
// Windows folder; Windows sends its writes there to
// %LOCALAPPDATA%\VirtualStore\ + the path without its drive, and from then
// on reads that copy in place of the original. The updater asks to run as
// the invoker and is not virtualised, so it must pick that copy itself.
//
// The path logic here is portable; the system lookups are in
// virtual_store-win32.cc.
#ifndef FERNHOLT_MAIN_VIRTUAL_STORE_H_
#define FERNHOLT_MAIN_VIRTUAL_STORE_H_

#include <cstdint>
#include <string>

// Where Windows keeps the virtualised copy of path ("C:\dir\file"):
// localAppData + "\VirtualStore" + "\dir\file". Empty when path has no
// drive letter (a UNC or relative path is never virtualised) or
// localAppData is empty.
std::string virtualStorePathOf(const std::string& path, const std::string& localAppData);

// A file's presence and last write time, as the system counts it.
struct FileStamp {
  bool present = false;
  uint64_t lastWrite = 0;
};

// Whether the virtualised copy is the save the game reads: it is the only
// copy, or at least as new as the one under the virtualised folder. A
// backup stands in for a missing virtualised save (a botched undo there),
// so that the run refuses it as a missing save instead of updating the
// other copy. An older copy is a leftover.
bool virtualCopyIsTheSave(FileStamp originalSave, FileStamp virtualSave, FileStamp virtualBackup);

// The save the game reads (Windows only: virtual_store-win32.cc): the
// virtualised copy of savePath where Windows would virtualise the game's
// writes to it and that copy is the save, else savePath itself. The
// virtualised folders are asked of the system and compared as it compares
// file names.
std::string saveTheGameReads(const std::string& savePath);

#endif  // FERNHOLT_MAIN_VIRTUAL_STORE_H_
