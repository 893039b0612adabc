#include "savefile/save_swap.h"

#include <functional>
#include <initializer_list>

#include "savefile/disk.h"
#include "savefile/disk_retry.h"

StepFate (*SwapStepFate)(SwapStep step) = nullptr;

namespace {

struct Step {
  SwapStep name;
  bool onTheSave;  // whether a refusal means the save is held (storeSave's weighing)
  std::function<bool()> run;
};

// Runs the steps in order up to the first that fails, then removes what
// stands at cleanUp (if given). A kill stops them with everything left as
// it is.
SaveStoreResult runSteps(const std::string& cleanUp, std::initializer_list<Step> steps) {
  for (const Step& step : steps) {
    const StepFate fate = SwapStepFate ? SwapStepFate(step.name) : StepFate::kRun;
    if (fate == StepFate::kKill) return SaveStoreResult::kFailed;
    if (fate == StepFate::kFail || !step.run()) {
      if (fate == StepFate::kFail) LastDiskFault = DiskFault::kFailed;
      const SaveStoreResult result = resultOfLastDiskFault(step.onTheSave);
      if (!cleanUp.empty()) removeSaveLeftover(cleanUp);
      return result == SaveStoreResult::kStored ? SaveStoreResult::kFailed : result;
    }
  }
  return SaveStoreResult::kStored;
}

// A copy of from as to, flushed, with from's attributes.
bool copyWithAttributes(const std::string& from, const std::string& to) {
  if (!retryDiskCall([&] { return copyFileFlushed(from.c_str(), to.c_str()); })) return false;
  copyFileAttributes(from.c_str(), to.c_str());
  return true;
}

}  // namespace

SaveStoreResult recoverSwapLeftover(const std::string& savePath) {
  const std::string swapPath = saveSwapPath(savePath);
  if (!fileExists(swapPath.c_str())) return SaveStoreResult::kStored;
  const std::string backupPath = saveBackupPath(savePath);
  if (fileExists(backupPath.c_str())) {
    removeSaveLeftover(swapPath);
  } else {
    renameSaveFile(swapPath, backupPath);
  }
  if (!fileExists(swapPath.c_str())) return SaveStoreResult::kStored;
  const SaveStoreResult result = resultOfLastDiskFault(false);
  return result == SaveStoreResult::kStored ? SaveStoreResult::kFailed : result;
}

SaveStoreResult swapSaveWithBackup(const std::string& savePath, bool* restored) {
  const std::string target = replaceTargetOf(savePath);
  const std::string swapPath = saveSwapPath(savePath);
  const std::string backupPath = saveBackupPath(savePath);
  bool present = false;
  const SaveStoreResult checked = checkSaveTarget(target, &present);
  *restored = !present;
  if (checked != SaveStoreResult::kStored) return checked;

  if (!present) {
    // A copy, not a link: the save and its backup must stay two files, or
    // the next update's backup would be a link to the very file it replaces.
    return runSteps(
        swapPath,
        {{SwapStep::kCopyBackup, false, [&] { return copyWithAttributes(backupPath, swapPath); }},
         {SwapStep::kCopiedToSave, true, [&] { return renameSaveFile(swapPath, target); }}});
  }

  // 1. The save gets a second name. Until 2 the first two names still hold
  // both versions, and a recovery removes this one.
  // 2. The backup becomes the save, in one step. From here the old save
  // lives only under the swap name, which a recovery takes as the backup.
  const SaveStoreResult moved = runSteps(
      swapPath,
      {{SwapStep::kKeepSave, false,
        [&] {
          if (!keepSaveAs(target, swapPath)) return false;
          copyFileAttributes(target.c_str(), swapPath.c_str());  // what a link would share
          return true;
        }},
       {SwapStep::kBackupToSave, true, [&] { return renameSaveFile(backupPath, target); }}});
  if (moved != SaveStoreResult::kStored) return moved;
  // A hidden save stays hidden, whatever the backup was.
  copyFileAttributes(swapPath.c_str(), target.c_str());
  // 3. The old save takes the backup's name. Failing here leaves it for the
  // next run's recovery: the swap itself is done.
  runSteps(
      "", {{SwapStep::kKeptToBackup, false, [&] { return renameSaveFile(swapPath, backupPath); }}});
  return SaveStoreResult::kStored;
}
