// Where a disk call's fault becomes what it means to the player: the one
// place that weighs a DiskFaultKind, for both programs and the tool.
#ifndef FERNHOLT_SAVEFILE_FAULT_OUTCOME_H_
#define FERNHOLT_SAVEFILE_FAULT_OUTCOME_H_

#include "savefile/disk.h"
#include "savefile/save_outcome.h"

// What was being done when the call failed: the same fault means one thing
// on the save itself and another beside it.
enum class DiskStep {
  kReadSave,        // opening a save (or a backup, or a leftover) to read it
  kCheckTarget,     // asking whether the file a rename lands on may be replaced
  kWriteBeside,     // making, linking, copying, renaming or removing a file beside the save
  kRenameOverSave,  // renaming a file over the save itself
};

// The outcome, with the fault as its cause.
SaveOutcome outcomeOfDiskFault(DiskFault fault, DiskStep step);

#endif  // FERNHOLT_SAVEFILE_FAULT_OUTCOME_H_
