#include "main/undo.h"

#include "savefile/disk.h"
#include "savefile/save_lists.h"
#include "savefile/save_lock.h"
#include "savefile/save_recovery.h"
#include "savefile/save_store.h"
#include "savefile/save_swap.h"

namespace {

// With the lock held and any leftover put back.
UndoResult undoLocked(const std::string& savePath, UpdateResult* why, SaveFault* fault) {
  const std::string backupPath = saveBackupPath(savePath);
  // A backup made a second name of the save by hand holds nothing else to
  // put back; a swap would trade the file for itself.
  if (isSameFile(backupPath.c_str(), replaceTargetOf(savePath).c_str())) {
    return UndoResult::kBackupIsTheSave;
  }
  bool emptyFile = false;
  switch (loadSave(backupPath, 0, fault, &emptyFile)) {
    case SaveLoadResult::kAbsent:
    case SaveLoadResult::kNotAFile:  // a folder of that name holds no save
      return UndoResult::kNoBackup;
    case SaveLoadResult::kMalformed:
      return UndoResult::kBackupMalformed;
    case SaveLoadResult::kUnreadable:
      *why = UpdateResult::kSaveUnreadable;
      return UndoResult::kNotChanged;
    case SaveLoadResult::kInUse:
      *why = UpdateResult::kSaveInUse;
      return UndoResult::kNotChanged;
    case SaveLoadResult::kLoaded:
      break;
  }
  // The reader takes an empty file for a new game, but as a backup it would
  // put back a save with nothing in it: a copy cut short, not a save.
  if (emptyFile) {
    return UndoResult::kBackupMalformed;
  }
  bool restored = false;
  const SaveStoreResult swapped = swapSaveWithBackup(savePath, &restored);
  if (swapped == SaveStoreResult::kStored) {
    return restored ? UndoResult::kRestored : UndoResult::kSwapped;
  }
  *why = outcomeOfStore(swapped);
  return UndoResult::kNotChanged;
}

}  // namespace

UndoResult undoLastUpdate(const std::string& savePath, UpdateResult* why, SaveFault* fault) {
  if (fault) *fault = SaveFault();
  *why = UpdateResult::kSaveNotStored;
  if (!lockSave(savePath)) return UndoResult::kNotChanged;
  UndoResult outcome = UndoResult::kNotChanged;
  bool undoFinished = false;
  const SaveStoreResult recovered = recoverLeftovers(savePath, &undoFinished);
  if (recovered == SaveStoreResult::kStored && undoFinished) {
    // An earlier undo had put the backup in place before it was cut short:
    // finishing it was the undo asked for, and a swap now would take it back.
    loadSave(savePath, 0, nullptr);  // the lists hold the save, as after a swap
    outcome = UndoResult::kSwapped;
  } else if (recovered == SaveStoreResult::kStored) {
    outcome = undoLocked(savePath, why, fault);
  } else {
    *why = outcomeOfStore(recovered);
  }
  unlockSave();
  return outcome;
}
