// Putting the save from before the last update back, as FernholtUndo.exe and
// the command-line tool do: the part of a run that they share.
#ifndef FERNHOLT_MAIN_UNDO_H_
#define FERNHOLT_MAIN_UNDO_H_

#include <string>

#include "savefile/save_outcome.h"
#include "savefile/save_store.h"

// Locks the save, settles what an earlier run left (save_recovery.h; an undo
// cut short after its backup became the save is finished there and is this
// one, kSwapped), reads the backup with the save reader (its lists stay
// loaded) and, when it is a well-formed save, swaps it with the save; then
// unlocks. kSwapped or kRestored when it did; kNoBackup, kBackupIsTheSave or
// kBackupMalformed when there was nothing to put back; else nothing was
// changed, for the cause the updater names the same way: kUnreadable (the
// backup could not be read), kInUse, kReadOnly, kDiskFull, kNoPermission,
// kNotAFile or kNotStored, with the fault of the disk call behind it. fault,
// unless null, receives where a kBackupMalformed backup went wrong (kNone
// for an empty file, and for any other result).
SaveOutcome undoLastUpdate(const std::string& savePath, SaveFault* fault);

#endif  // FERNHOLT_MAIN_UNDO_H_
