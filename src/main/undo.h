// Putting the save from before the last update back, as FernholtUndo.exe and
// the command-line tool do: the part of a run that they share.
#ifndef FERNHOLT_MAIN_UNDO_H_
#define FERNHOLT_MAIN_UNDO_H_

#include <string>

#include "main/update.h"

enum class UndoResult {
  kSwapped,          // the backup is the save now, and the old save the backup
  kRestored,         // there was no save: the backup is the save, and stays the backup
  kNoBackup,         // there is nothing to put back; nothing was changed
  kBackupIsTheSave,  // the backup is a second name of the save; nothing was changed
  kBackupMalformed,  // the backup is not a well-formed save; nothing was changed
  kNotChanged,       // nothing was changed, for the cause *why names
};

// Locks the save, settles what an earlier run left (save_recovery.h; an undo
// cut short after its backup became the save is finished there and is this
// one, kSwapped), reads the backup with
// the save reader (its lists stay loaded) and, when it is a well-formed
// save, swaps it with the save; then unlocks. For kNotChanged, *why is the
// updater's outcome for the same cause: kSaveUnreadable, kSaveNotStored,
// kSaveInUse, kSaveReadOnly or kDiskFull. fault, unless null, receives
// where a kBackupMalformed backup went wrong (kNone for an empty file, and
// for any other result).
UndoResult undoLastUpdate(const std::string& savePath, UpdateResult* why, SaveFault* fault);

#endif  // FERNHOLT_MAIN_UNDO_H_
