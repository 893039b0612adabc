// The store's own steps, which the undo's swap (save_swap.h) and the
// recovery (save_recovery.h) take too; each waits out brief holds as
// storeSave does (disk_retry.h). Callers of the store need none of these:
// save_store.h is theirs.
#ifndef FERNHOLT_SAVEFILE_SAVE_STEPS_H_
#define FERNHOLT_SAVEFILE_SAVE_STEPS_H_

#include <string>

#include "savefile/disk.h"
#include "savefile/save_outcome.h"

// Whether the file at target may be replaced (or made): kDone, with
// *present telling which, or the reason it may not.
SaveOutcome checkSaveTarget(const std::string& target, bool* present);

// Each of the next four sets *fault when it fails.
// Gives the file at target the further name path: a link, or a flushed copy
// where the link was refused and linkRefusalLeavesTheCopy says so.
bool linkRefusalLeavesTheCopy(DiskFault fault);
bool keepSaveAs(const std::string& target, const std::string& path, DiskFault* fault);
bool renameSaveFile(const std::string& from, const std::string& to, DiskFault* fault);
// Renames from over the backup, a read-only one too; where both were names
// of one file, from is removed.
bool moveToBackup(const std::string& from, const std::string& backupPath, DiskFault* fault);
// Removes path; true when it is gone, also when it was never there.
bool removeSaveLeftover(const std::string& path, DiskFault* fault);

#endif  // FERNHOLT_SAVEFILE_SAVE_STEPS_H_
