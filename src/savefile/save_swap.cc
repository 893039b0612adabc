#include "savefile/save_swap.h"

#include <functional>
#include <initializer_list>

#include "savefile/disk.h"
#include "savefile/disk_retry.h"
#include "savefile/fault_outcome.h"
#include "savefile/save_steps.h"

StepFate (*SwapStepFate)(SwapStep step) = nullptr;

namespace {

struct Step {
  SwapStep name;
  DiskStep doing;                       // what its fault is weighed as (fault_outcome.h)
  std::function<bool(DiskFault*)> run;  // sets the fault when it fails
};

// Runs the steps in order up to the first that fails, then removes what
// stands at cleanUp (if given). A kill stops them with everything left as
// it is.
SaveOutcome runSteps(const std::string& cleanUp, std::initializer_list<Step> steps) {
  for (const Step& step : steps) {
    const StepFate fate = SwapStepFate ? SwapStepFate(step.name) : StepFate::kRun;
    if (fate == StepFate::kKill) return SaveOutcomeKind::kNotStored;
    DiskFault fault = DiskFaultKind::kNone;
    if (fate == StepFate::kFail || !step.run(&fault)) {
      if (fate == StepFate::kFail) fault = DiskFaultKind::kFailed;
      const SaveOutcome outcome = outcomeOfDiskFault(fault, step.doing);
      DiskFault ignored = DiskFaultKind::kNone;  // the step's fault is the one told
      if (!cleanUp.empty()) removeSaveLeftover(cleanUp, &ignored);
      return outcome;
    }
  }
  return SaveOutcomeKind::kDone;
}

// A copy of from as to, flushed, with from's attributes.
bool copyWithAttributes(const std::string& from, const std::string& to, DiskFault* fault) {
  if (!retryDiskCall(fault, [&](DiskFault* tried) {
        return copyFileFlushed(from.c_str(), to.c_str(), tried);
      })) {
    return false;
  }
  DiskFault ignored = DiskFaultKind::kNone;  // as storeSave, the run goes on past it
  copyFileAttributes(from.c_str(), to.c_str(), &ignored);
  return true;
}

}  // namespace

SaveOutcome swapSaveWithBackup(const SaveNames& names) {
  const std::string& target = names.target;
  const std::string& swapPath = names.swap;
  const std::string& backupPath = names.backup;
  bool present = false;
  const SaveOutcome checked = checkSaveTarget(target, &present);
  if (checked != SaveOutcomeKind::kDone) return checked;

  if (!present) {
    // A copy, not a link: the save and its backup must stay two files, or
    // the next update's backup would be a link to the very file it replaces.
    const SaveOutcome copied = runSteps(
        swapPath,
        {{SwapStep::kCopyBackup, DiskStep::kWriteBeside,
          [&](DiskFault* fault) { return copyWithAttributes(backupPath, swapPath, fault); }},
         {SwapStep::kCopiedToSave, DiskStep::kRenameOverSave,
          [&](DiskFault* fault) { return renameSaveFile(swapPath, target, fault); }}});
    return copied == SaveOutcomeKind::kDone ? SaveOutcome(SaveOutcomeKind::kRestored) : copied;
  }

  // 1. The save gets a second name. Until 2 the first two names still hold
  // both versions, and a recovery removes this one.
  // 2. The backup becomes the save, in one step. From here the old save
  // lives only under the swap name, which a recovery takes as the backup.
  const SaveOutcome moved = runSteps(
      swapPath, {{SwapStep::kKeepSave, DiskStep::kWriteBeside,
                  [&](DiskFault* fault) {
                    if (!keepSaveAs(target, swapPath, fault)) return false;
                    DiskFault ignored = DiskFaultKind::kNone;
                    copyFileAttributes(target.c_str(), swapPath.c_str(),
                                       &ignored);  // what a link would share
                    return true;
                  }},
                 {SwapStep::kBackupToSave, DiskStep::kRenameOverSave,
                  [&](DiskFault* fault) { return renameSaveFile(backupPath, target, fault); }}});
  if (moved != SaveOutcomeKind::kDone) return moved;
  // A hidden save stays hidden, whatever the backup was.
  DiskFault ignored = DiskFaultKind::kNone;
  copyFileAttributes(swapPath.c_str(), target.c_str(), &ignored);
  // 3. The old save takes the backup's name. Failing here leaves it for the
  // next run's recovery: the swap itself is done.
  runSteps("", {{SwapStep::kKeptToBackup, DiskStep::kWriteBeside,
                 [&](DiskFault* fault) { return renameSaveFile(swapPath, backupPath, fault); }}});
  return SaveOutcomeKind::kSwapped;
}
