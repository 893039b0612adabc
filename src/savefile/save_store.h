// Loading a save file from its path, and storing it back so that a reader
// (or a crash) only ever sees the old file or the new one, never a part.
#ifndef FERNHOLT_SAVEFILE_SAVE_STORE_H_
#define FERNHOLT_SAVEFILE_SAVE_STORE_H_

#include <cstddef>
#include <string>

enum class SaveLoadResult {
  kLoaded,      // a well-formed or empty file is in the lists
  kAbsent,      // no file yet: the lists are empty and a new file may be made
  kMalformed,   // not a save this program understands (see LastSaveFault)
  kUnreadable,  // it exists but could not be opened or read
  kInUse,       // another process holds it and it cannot be replaced now
  kNotAFile,    // a directory or other non-file stands at the path
};

SaveLoadResult loadSave(const std::string& savePath);

// The files beside the save, named so that none needs a longer path than
// the save itself: a save that fits MAX_PATH is never refused for its
// neighbours. For "GlobalData.sav" they are "GlobalData.tmp" (the new
// contents, written first and then renamed over the save),
// "GlobalData.bak" (the previous contents, kept so that a player can undo
// one run) and "GlobalData.nbk" (the next backup, while it is made). A save
// whose name does not end in ".sav" gets ".tmp", ".bak" and ".nbk" appended.
std::string saveTempPath(const std::string& savePath);
std::string saveBackupPath(const std::string& savePath);
std::string saveNewBackupPath(const std::string& savePath);

// The buffer the lists are written through: a save's small sections and the
// tail of its ID list then leave together, in one write after the long run of
// whole blocks, instead of in several small ones around the C library's
// default 4 KiB.
constexpr size_t kSaveWriteBufferBytes = size_t{16} << 10;

enum class SaveStoreResult {
  kStored,
  kInUse,     // another program kept the save (or its backup) past the retries
  kReadOnly,  // the save is marked read-only
  kDiskFull,
  kFailed,  // any other reason: a missing or unwritable folder, a non-file
};

// Writes the lists to the temporary file and flushes it; gives the old save
// a second name as the next backup (a hard link, or a flushed copy where the
// file system has no links); renames the temporary file over the save, and
// then the next backup over the backup. A symbolic link at savePath stays:
// the file it names is replaced. The new save keeps the old one's
// attributes. Calls that another program's brief hold makes fail are
// retried (disk_retry.h).
//
// On any failure the save and the backup are left as they were and nothing
// of the run stays behind. A kill at any moment leaves the old save or the
// new one, and the previous backup or the old save as the backup.
SaveStoreResult storeSave(const std::string& savePath);

// Where the save waits while FernholtUndo.exe renames the backup over it
// ("GlobalData.und" beside "GlobalData.sav"); see save_swap.h.
std::string saveSwapPath(const std::string& savePath);

// The store's own steps, for the swap of save_swap.h; each waits out brief
// holds as storeSave does.
// Whether the file at target may be replaced (or made): kStored, with
// *present telling which, or the reason it may not.
SaveStoreResult checkSaveTarget(const std::string& target, bool* present);
// Gives the file at target the further name path: a link, or a flushed copy.
bool keepSaveAs(const std::string& target, const std::string& path);
bool renameSaveFile(const std::string& from, const std::string& to);
// Removes path if it is there; LastDiskFault is kept.
void removeSaveLeftover(const std::string& path);
// What the last failed step means to the player; onTheSave as storeSave
// weighs it.
SaveStoreResult resultOfLastDiskFault(bool onTheSave);

#endif  // FERNHOLT_SAVEFILE_SAVE_STORE_H_
