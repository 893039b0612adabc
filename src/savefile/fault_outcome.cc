#include "savefile/fault_outcome.h"

namespace {

SaveOutcomeKind kindOfReadFault(DiskFaultKind kind) {
  switch (kind) {
    case DiskFaultKind::kNotFound:
      return SaveOutcomeKind::kAbsent;
    case DiskFaultKind::kBusy:
      return SaveOutcomeKind::kInUse;
    case DiskFaultKind::kNotAFile:
      return SaveOutcomeKind::kNotAFile;
    default:
      return SaveOutcomeKind::kUnreadable;
  }
}

// Access denied is a hold when it is the save itself that was refused:
// Windows says so for a rename over a file another program has open.
// Anywhere else (opening the save to write, making a file in its folder) it
// outlasted the retries and is a permission: closing the game will not mend
// it, running with the rights to the folder will.
SaveOutcomeKind kindOfWriteFault(DiskFaultKind kind, DiskStep step) {
  switch (kind) {
    case DiskFaultKind::kBusy:
      return SaveOutcomeKind::kInUse;
    case DiskFaultKind::kDenied:
      return step == DiskStep::kRenameOverSave ? SaveOutcomeKind::kInUse
                                               : SaveOutcomeKind::kNoPermission;
    case DiskFaultKind::kReadOnly:
      return SaveOutcomeKind::kReadOnly;
    case DiskFaultKind::kDiskFull:
      return SaveOutcomeKind::kDiskFull;
    default:
      return SaveOutcomeKind::kNotStored;
  }
}

// A hold or a refusal is weighed as a write's; anything else says that
// nothing a rename could replace stands at the target.
SaveOutcomeKind kindOfCheckFault(DiskFaultKind kind) {
  switch (kind) {
    case DiskFaultKind::kReadOnly:
    case DiskFaultKind::kBusy:
    case DiskFaultKind::kDenied:
      return kindOfWriteFault(kind, DiskStep::kCheckTarget);
    default:
      return SaveOutcomeKind::kNotAFile;
  }
}

}  // namespace

SaveOutcome outcomeOfDiskFault(DiskFault fault, DiskStep step) {
  switch (step) {
    case DiskStep::kReadSave:
      return {kindOfReadFault(fault.kind), fault};
    case DiskStep::kCheckTarget:
      return {kindOfCheckFault(fault.kind), fault};
    default:
      return {kindOfWriteFault(fault.kind, step), fault};
  }
}
