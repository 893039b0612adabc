#include "savefile/save_swap.h"

#include <functional>
#include <initializer_list>

#include "savefile/disk.h"
#include "savefile/save_store.h"

StepFate (*SwapStepFate)(SwapStep step) = nullptr;

namespace {

enum class StepResult { kDone, kFailed, kKilled };

struct Step {
  SwapStep name;
  std::function<bool()> run;
};

// Runs the steps in order up to the first that fails, then removes what
// stands at cleanUp (if given). A kill stops them with everything left as it is.
StepResult runSteps(const std::string& cleanUp, std::initializer_list<Step> steps) {
  for (const Step& step : steps) {
    const StepFate fate = SwapStepFate ? SwapStepFate(step.name) : StepFate::kRun;
    if (fate == StepFate::kKill) return StepResult::kKilled;
    if (fate == StepFate::kFail || !step.run()) {
      if (!cleanUp.empty()) removeFileQuietly(cleanUp.c_str());
      return StepResult::kFailed;
    }
  }
  return StepResult::kDone;
}

bool exists(const std::string& path) { return fileStamp(path.c_str()).exists; }

// The save's name with another extension, no longer than the save's own.
std::string saveSiblingPath(const std::string& savePath, const char* extension) {
  const size_t dot = savePath.rfind('.');
  const size_t slash = savePath.find_last_of("/\\");
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? savePath.substr(0, dot) : savePath) + "." + extension;
}

bool copyFileFlushed(const std::string& from, const std::string& to) {
  return copyFileReplacing(from.c_str(), to.c_str());
}

// A second name for the file: a copy where no link can be made.
bool keepFileAs(const std::string& from, const std::string& to) {
  return copyFileFlushed(from, to);
}

bool renameReplacing(const std::string& from, const std::string& to) {
  return ::renameReplacing(from.c_str(), to.c_str());
}

}  // namespace

std::string saveSwapPath(const std::string& savePath) { return saveSiblingPath(savePath, "und"); }

bool recoverSwapLeftover(const std::string& savePath) {
  const std::string swapPath = saveSwapPath(savePath);
  if (!exists(swapPath)) return true;
  const std::string backupPath = saveBackupPath(savePath);
  if (exists(backupPath)) {
    removeFileQuietly(swapPath.c_str());
  } else {
    renameReplacing(swapPath, backupPath);
  }
  return !exists(swapPath);
}

bool swapSaveWithBackup(const std::string& savePath) {
  const std::string swapPath = saveSwapPath(savePath);
  const std::string backupPath = saveBackupPath(savePath);
  // 1. The save gets a second name. Until 2 the first two names still hold
  // both versions, and a recovery removes this one.
  // 2. The backup becomes the save, in one step. From here the old save
  // lives only under the swap name, which a recovery takes as the backup.
  const StepResult moved = runSteps(
      swapPath, {{SwapStep::kKeepSave, [&] { return keepFileAs(savePath, swapPath); }},
                 {SwapStep::kBackupToSave, [&] { return renameReplacing(backupPath, savePath); }}});
  if (moved != StepResult::kDone) return false;
  // 3. The old save takes the backup's name. Failing here leaves it for the
  // next run's recovery: the swap itself is done.
  runSteps("", {{SwapStep::kKeptToBackup, [&] { return renameReplacing(swapPath, backupPath); }}});
  return true;
}

bool restoreSaveFromBackup(const std::string& savePath) {
  const std::string swapPath = saveSwapPath(savePath);
  const std::string backupPath = saveBackupPath(savePath);
  // A copy, not a link: the save and its backup must stay two files, or the
  // next update's backup step would find them one and the same.
  return runSteps(swapPath,
                  {{SwapStep::kCopyBackup, [&] { return copyFileFlushed(backupPath, swapPath); }},
                   {SwapStep::kCopiedToSave,
                    [&] { return renameReplacing(swapPath, savePath); }}}) == StepResult::kDone;
}
