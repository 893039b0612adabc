#include "main/undo.h"

#include "savefile/disk.h"
#include "savefile/save_lock.h"
#include "savefile/save_store.h"
#include "savefile/save_swap.h"

namespace {

// With the lock held and any leftover put back.
UndoOutcome undoLocked(const std::string& savePath) {
  const std::string backupPath = saveBackupPath(savePath);
  switch (loadSave(backupPath)) {
    case SaveLoadResult::kAbsent:
    case SaveLoadResult::kNotAFile:  // a folder of that name holds no save
      return UndoOutcome::kNoBackup;
    case SaveLoadResult::kMalformed:
      return UndoOutcome::kBackupMalformed;
    case SaveLoadResult::kUnreadable:
      return UndoOutcome::kSaveUnreadable;
    case SaveLoadResult::kInUse:
      return UndoOutcome::kSaveNotStored;
    case SaveLoadResult::kLoaded:
      break;
  }
  // The reader takes an empty file for a new game, but as a backup it would
  // put back a save with nothing in it: a copy cut short, not a save.
  if (fileStamp(backupPath.c_str()).size == 0) return UndoOutcome::kBackupMalformed;

  switch (checkReplaceable(savePath.c_str())) {
    case ReplaceCheck::kAbsent:
      return restoreSaveFromBackup(savePath) ? UndoOutcome::kRestored : UndoOutcome::kSaveNotStored;
    case ReplaceCheck::kReplaceable:
      return swapSaveWithBackup(savePath) ? UndoOutcome::kSwapped : UndoOutcome::kSaveNotStored;
    default:
      return UndoOutcome::kSaveNotStored;
  }
}

}  // namespace

UndoOutcome undoLastUpdate(const std::string& savePath) {
  if (!lockSave(savePath)) return UndoOutcome::kSaveNotStored;
  const UndoOutcome outcome =
      recoverSwapLeftover(savePath) ? undoLocked(savePath) : UndoOutcome::kSaveNotStored;
  unlockSave();
  return outcome;
}
