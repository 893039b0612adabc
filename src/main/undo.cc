#include "main/undo.h"

#include <cstdio>

#include "savefile/disk.h"
#include "savefile/save_lists.h"
#include "savefile/save_lock.h"
#include "savefile/save_store.h"
#include "savefile/save_swap.h"

namespace {

bool isEmptyFile(const std::string& path) {
  OpenForReadResult opened = OpenForReadResult::kFailed;
  FILE* stream = openForReading(path.c_str(), &opened);
  if (!stream) return false;
  const bool empty = std::fgetc(stream) == EOF;
  std::fclose(stream);
  return empty;
}

// With the lock held and any leftover put back.
UndoOutcome undoLocked(const std::string& savePath, UpdateOutcome* why) {
  const std::string backupPath = saveBackupPath(savePath);
  switch (loadSave(backupPath)) {
    case SaveLoadResult::kAbsent:
    case SaveLoadResult::kNotAFile:  // a folder of that name holds no save
      return UndoOutcome::kNoBackup;
    case SaveLoadResult::kMalformed:
      return UndoOutcome::kBackupMalformed;
    case SaveLoadResult::kUnreadable:
      *why = UpdateOutcome::kSaveUnreadable;
      return UndoOutcome::kNotChanged;
    case SaveLoadResult::kInUse:
      *why = UpdateOutcome::kSaveInUse;
      return UndoOutcome::kNotChanged;
    case SaveLoadResult::kLoaded:
      break;
  }
  // The reader takes an empty file for a new game, but as a backup it would
  // put back a save with nothing in it: a copy cut short, not a save.
  if (HsList.empty() && IdList.empty() && CdList.empty() && isEmptyFile(backupPath)) {
    return UndoOutcome::kBackupMalformed;
  }
  bool restored = false;
  const SaveStoreResult swapped = swapSaveWithBackup(savePath, &restored);
  if (swapped == SaveStoreResult::kStored) {
    return restored ? UndoOutcome::kRestored : UndoOutcome::kSwapped;
  }
  *why = outcomeOfStore(swapped);
  return UndoOutcome::kNotChanged;
}

}  // namespace

UndoOutcome undoLastUpdate(const std::string& savePath, UpdateOutcome* why) {
  *why = UpdateOutcome::kSaveNotStored;
  if (!lockSave(savePath)) return UndoOutcome::kNotChanged;
  UndoOutcome outcome = UndoOutcome::kNotChanged;
  const SaveStoreResult recovered = recoverSwapLeftover(savePath);
  if (recovered == SaveStoreResult::kStored) {
    outcome = undoLocked(savePath, why);
  } else {
    *why = outcomeOfStore(recovered);
  }
  unlockSave();
  return outcome;
}
