#include "savefile/save_steps.h"

#include "savefile/disk_retry.h"
#include "savefile/fault_outcome.h"

SaveOutcome checkSaveTarget(const std::string& target, bool* present) {
  DiskFault fault = DiskFaultKind::kNone;
  if (retryDiskCall(&fault, [&](DiskFault* tried) {
        return checkReplaceable(target.c_str(), present, tried);
      })) {
    return SaveOutcomeKind::kDone;
  }
  return outcomeOfDiskFault(fault, DiskStep::kCheckTarget);
}

bool removeSaveLeftover(const std::string& path, DiskFault* fault) {
  return retryDiskCall(fault, [&](DiskFault* tried) { return removeFile(path.c_str(), tried); });
}

// Only a hold that outlasts the retries or a full disk, which a copy would
// meet too, stops here; any other refusal (no links on FAT32 or a share, a
// file at its link limit, the access denied or the EPERM some file systems
// give for links alone) leaves the copy to try.
bool linkRefusalLeavesTheCopy(DiskFault fault) {
  return fault.kind != DiskFaultKind::kBusy && fault.kind != DiskFaultKind::kDiskFull;
}

// A link where the file system makes one, so that a full disk cannot stop
// it, else a copy.
bool keepSaveAs(const std::string& target, const std::string& path, DiskFault* fault) {
  if (retryDiskCall(
          fault, [&](DiskFault* tried) { return linkFile(target.c_str(), path.c_str(), tried); })) {
    return true;
  }
  if (!linkRefusalLeavesTheCopy(*fault)) return false;
  return retryDiskCall(fault, [&](DiskFault* tried) {
    return copyFileFlushed(target.c_str(), path.c_str(), tried);
  });
}

bool renameSaveFile(const std::string& from, const std::string& to, DiskFault* fault) {
  return retryDiskCall(
      fault, [&](DiskFault* tried) { return renameReplacing(from.c_str(), to.c_str(), tried); });
}

bool moveToBackup(const std::string& from, const std::string& backupPath, DiskFault* fault) {
  // A manual copy keeps its read-only mark, which Windows will not rename over.
  clearReadOnlyQuietly(backupPath.c_str());
  if (!renameSaveFile(from, backupPath, fault)) return false;
  // Two names of one file: POSIX leaves both and calls the rename done.
  if (fileExists(from.c_str()) && isSameFile(from.c_str(), backupPath.c_str())) {
    return removeSaveLeftover(from, fault);
  }
  return true;
}
