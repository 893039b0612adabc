#include "savefile/save_swap.h"

#include "savefile/disk.h"
#include "savefile/save_store.h"

StepFate (*SwapStepFate)(SwapStep step) = nullptr;

namespace {

StepFate fateOf(SwapStep step) { return SwapStepFate ? SwapStepFate(step) : StepFate::kRun; }

bool exists(const std::string& path) { return fileStamp(path.c_str()).exists; }

// The save's name with another extension, no longer than the save's own.
std::string saveSiblingPath(const std::string& savePath, const char* extension) {
  const size_t dot = savePath.rfind('.');
  const size_t slash = savePath.find_last_of("/\\");
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? savePath.substr(0, dot) : savePath) + "." + extension;
}

bool copyFileFlushed(const char* from, const char* to) { return copyFileReplacing(from, to); }

// A second name for the file: a copy where no link can be made.
bool keepFileAs(const char* from, const char* to) { return copyFileFlushed(from, to); }

}  // namespace

std::string saveSwapPath(const std::string& savePath) { return saveSiblingPath(savePath, "und"); }

bool recoverSwapLeftover(const std::string& savePath) {
  const std::string swapPath = saveSwapPath(savePath);
  if (!exists(swapPath)) return true;
  const std::string backupPath = saveBackupPath(savePath);
  if (exists(backupPath)) {
    removeFileQuietly(swapPath.c_str());
  } else {
    renameReplacing(swapPath.c_str(), backupPath.c_str());
  }
  return !exists(swapPath);
}

bool swapSaveWithBackup(const std::string& savePath) {
  const std::string swapPath = saveSwapPath(savePath);
  const std::string backupPath = saveBackupPath(savePath);
  // 1. The save gets a second name. Until 2 the first two names still hold
  // both versions, and a recovery removes this one.
  StepFate fate = fateOf(SwapStep::kKeepSave);
  if (fate == StepFate::kKill) return false;
  if (fate == StepFate::kFail || !keepFileAs(savePath.c_str(), swapPath.c_str())) {
    removeFileQuietly(swapPath.c_str());
    return false;
  }
  // 2. The backup becomes the save, in one step. From here the old save
  // lives only under the swap name, which a recovery takes as the backup.
  fate = fateOf(SwapStep::kBackupToSave);
  if (fate == StepFate::kKill) return false;
  if (fate == StepFate::kFail || !renameReplacing(backupPath.c_str(), savePath.c_str())) {
    removeFileQuietly(swapPath.c_str());
    return false;
  }
  // 3. The old save takes the backup's name. Failing here leaves it for the
  // next run's recovery: the swap itself is done.
  fate = fateOf(SwapStep::kKeptToBackup);
  if (fate == StepFate::kKill) return true;
  if (fate != StepFate::kFail) renameReplacing(swapPath.c_str(), backupPath.c_str());
  return true;
}

bool restoreSaveFromBackup(const std::string& savePath) {
  const std::string swapPath = saveSwapPath(savePath);
  const std::string backupPath = saveBackupPath(savePath);
  // A copy, not a link: the save and its backup must stay two files, or the
  // next update's backup step would find them one and the same.
  StepFate fate = fateOf(SwapStep::kCopyBackup);
  if (fate == StepFate::kKill) return false;
  if (fate == StepFate::kFail || !copyFileFlushed(backupPath.c_str(), swapPath.c_str())) {
    removeFileQuietly(swapPath.c_str());
    return false;
  }
  fate = fateOf(SwapStep::kCopiedToSave);
  if (fate == StepFate::kKill) return false;
  if (fate == StepFate::kFail || !renameReplacing(swapPath.c_str(), savePath.c_str())) {
    removeFileQuietly(swapPath.c_str());
    return false;
  }
  return true;
}
