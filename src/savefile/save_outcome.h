// How a run's work on the save ended: one value from the disk call that
// failed (fault_outcome.h) up to the box that tells the player and the
// tool's words and exit code (src/main/outcome_table.cc).
// Every step returns it as it is, or names a kind of its own, so that a
// cause is decided once, where it is seen, and its system error number
// travels with it.
#ifndef FERNHOLT_SAVEFILE_SAVE_OUTCOME_H_
#define FERNHOLT_SAVEFILE_SAVE_OUTCOME_H_

#include "savefile/disk.h"

enum class SaveOutcomeKind {
  kDone,  // what was asked was done: loaded, stored, updated
  // Loading: nothing there yet, so the lists are empty and a new save may
  // be made.
  kAbsent,
  kMalformed,   // not a save this program understands (see the SaveFault)
  kUnreadable,  // it exists but could not be opened or read
  kNotAFile,    // a directory or other non-file stands at the save's path
  // Not stored, and the save and the backup are as they were:
  kInUse,         // another program kept the save (or its backup) past the retries
  kReadOnly,      // the save is marked read-only
  kDiskFull,      // no room for the new save
  kNoPermission,  // this user may not write the save or make a file beside it
  kNotStored,     // any other reason: a missing folder, a non-file beside the save
  kSaveMissing,   // no save, but a backup: a botched undo, not a new game
  // The undo's own:
  kSwapped,          // the backup is the save now, and the old save the backup
  kRestored,         // there was no save: the backup is the save, and stays the backup
  kNoBackup,         // there is nothing to put back
  kBackupIsTheSave,  // the backup is a second name of the save
  kBackupMalformed,  // the backup is not a well-formed save
};

struct SaveOutcome {
  SaveOutcomeKind kind = SaveOutcomeKind::kDone;
  // The disk call's fault behind the kind, with the system's number; kNone
  // where no disk call failed (a malformed save, a folder in the way).
  DiskFault cause;

  SaveOutcome() = default;
  SaveOutcome(SaveOutcomeKind outcomeKind, DiskFault diskCause = DiskFault())
      : kind(outcomeKind), cause(diskCause) {}
};

// An outcome is weighed by its kind; its cause only says more.
inline bool operator==(const SaveOutcome& outcome, SaveOutcomeKind kind) {
  return outcome.kind == kind;
}
inline bool operator!=(const SaveOutcome& outcome, SaveOutcomeKind kind) {
  return outcome.kind != kind;
}

#endif  // FERNHOLT_SAVEFILE_SAVE_OUTCOME_H_
