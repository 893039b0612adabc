#include "main/undo.h"

#include "savefile/disk.h"
#include "savefile/save_lists.h"
#include "savefile/save_lock.h"
#include "savefile/save_names.h"
#include "savefile/save_recovery.h"
#include "savefile/save_store.h"
#include "savefile/save_swap.h"

namespace {

// With the lock held and any leftover put back.
SaveOutcome undoLocked(const SaveNames& names, SaveFault* fault) {
  const std::string& backupPath = names.backup;
  // A backup made a second name of the save by hand holds nothing else to
  // put back; a swap would trade the file for itself.
  if (isSameFile(backupPath.c_str(), names.target.c_str())) {
    return SaveOutcomeKind::kBackupIsTheSave;
  }
  bool emptyFile = false;
  const SaveOutcome loaded = loadSave(backupPath, 0, fault, &emptyFile);
  switch (loaded.kind) {
    case SaveOutcomeKind::kAbsent:
    case SaveOutcomeKind::kNotAFile:  // a folder of that name holds no save
      return SaveOutcomeKind::kNoBackup;
    case SaveOutcomeKind::kMalformed:
      return SaveOutcomeKind::kBackupMalformed;
    case SaveOutcomeKind::kDone:
      break;
    default:  // unreadable or held: the updater's words for the same cause
      return loaded;
  }
  // The reader takes an empty file for a new game, but as a backup it would
  // put back a save with nothing in it: a copy cut short, not a save.
  if (emptyFile) {
    return SaveOutcomeKind::kBackupMalformed;
  }
  return swapSaveWithBackup(names);
}

}  // namespace

SaveOutcome undoLastUpdate(const std::string& savePath, SaveFault* fault) {
  if (fault) *fault = SaveFault();
  DiskFault lockFault;
  if (!lockSave(savePath, &lockFault)) return {SaveOutcomeKind::kNotStored, lockFault};
  const SaveNames names = saveNamesOf(savePath);
  bool undoFinished = false;
  SaveOutcome outcome = recoverLeftovers(names, &undoFinished);
  if (outcome == SaveOutcomeKind::kDone && undoFinished) {
    // An earlier undo had put the backup in place before it was cut short:
    // finishing it was the undo asked for, and a swap now would take it back.
    loadSave(savePath, 0, nullptr);  // the lists hold the save, as after a swap
    outcome = SaveOutcomeKind::kSwapped;
  } else if (outcome == SaveOutcomeKind::kDone) {
    outcome = undoLocked(names, fault);
  }
  unlockSave();
  return outcome;
}
