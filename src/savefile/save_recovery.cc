#include "savefile/save_recovery.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "savefile/disk.h"
#include "savefile/disk_retry.h"
#include "savefile/fault_outcome.h"
#include "savefile/save_steps.h"
#include "savefile/save_store.h"

namespace {

// What went wrong in a step the run cannot go on past.
SaveOutcome failureOf(DiskFault fault) { return outcomeOfDiskFault(fault, DiskStep::kWriteBeside); }

FILE* openWaiting(const std::string& path, DiskFault* fault) {
  FILE* stream = nullptr;
  retryDiskCall(fault, [&](DiskFault* tried) {
    return (stream = openForReading(path.c_str(), tried)) != nullptr;
  });
  if (!stream && fault->kind == DiskFaultKind::kNone) *fault = DiskFaultKind::kFailed;
  return stream;
}

// Whether the two files hold the same bytes; false with *fault set when
// either could not be read.
bool holdSameBytes(const std::string& path, const std::string& otherPath, bool* same,
                   DiskFault* fault) {
  FILE* one = openWaiting(path, fault);
  if (!one) return false;
  FILE* other = openWaiting(otherPath, fault);
  if (!other) {
    std::fclose(one);
    return false;
  }
  std::vector<char> oneBlock(size_t{1} << 16), otherBlock(oneBlock.size());
  bool read = true;
  *same = true;
  for (;;) {
    const size_t got = std::fread(oneBlock.data(), 1, oneBlock.size(), one);
    const size_t otherGot = std::fread(otherBlock.data(), 1, otherBlock.size(), other);
    if (std::ferror(one) || std::ferror(other)) {
      read = false;
      *fault = DiskFaultKind::kFailed;
      break;
    }
    if (got != otherGot ||
        !std::equal(oneBlock.begin(), oneBlock.begin() + got, otherBlock.begin())) {
      *same = false;
      break;
    }
    if (got < oneBlock.size()) break;
  }
  std::fclose(one);
  std::fclose(other);
  return read;
}

// Whether a leftover that would become the backup is a save the undo could
// put back. Its name says only which step made it: a copy cut short (by a
// kill, by a disk that lost the data it was never told to keep, or on one
// that keeps no links) has the same name as a whole one. One that is not
// such a save is no old save and holds nothing to keep.
SaveOutcome leftoverIsSave(const std::string& path, bool* isSave) {
  const SaveOutcome checked = checkSoundSave(path, isSave);
  return checked == SaveOutcomeKind::kDone ? checked : failureOf(checked.cause);
}

// An undo's swap name: with no backup beside it, the swap had renamed the
// backup over the save and the old save waits here for the backup's name;
// with one, the swap had not got that far and this is a second name or a
// copy (whole or cut short) of the save.
SaveOutcome settleSwapName(const SaveNames& names, bool* undoFinished) {
  const std::string& swapPath = names.swap;
  if (!fileExists(swapPath.c_str())) return SaveOutcomeKind::kDone;
  const std::string& backupPath = names.backup;
  DiskFault fault = DiskFaultKind::kNone;
  bool isSave = false;
  if (!fileExists(backupPath.c_str())) {
    const SaveOutcome weighed = leftoverIsSave(swapPath, &isSave);
    if (weighed != SaveOutcomeKind::kDone) return weighed;
  }
  if (!isSave) {
    if (!removeSaveLeftover(swapPath, &fault)) return failureOf(fault);
    return SaveOutcomeKind::kDone;
  }
  if (!moveToBackup(swapPath, backupPath, &fault)) return failureOf(fault);
  // Without a save there was no swap to finish, only a name to put back.
  *undoFinished = fileExists(names.target.c_str());
  return SaveOutcomeKind::kDone;
}

// A store's next backup and temporary file. The temporary file stands until
// the save's rename, so beside it the next backup is never the only old
// save (it may be a copy cut short) and goes. Alone, it is the old save
// when it is neither the save itself nor the save's bytes: the save's
// rename happened, and the next backup becomes the backup. With no save it
// is the only old save. Either way it becomes the backup only if it is a
// save: a copy cut short whose temporary file the player removed by hand,
// or whose save they moved away, holds nothing the backup should give way
// to.
SaveOutcome settleStoreNames(const SaveNames& names) {
  const std::string& target = names.target;
  const std::string& tempPath = names.temp;
  const std::string& nextBackupPath = names.nextBackup;
  DiskFault fault = DiskFaultKind::kNone;
  if (fileExists(nextBackupPath.c_str())) {
    bool onlyOldSave = !fileExists(target.c_str());
    if (!onlyOldSave && !fileExists(tempPath.c_str()) &&
        !isSameFile(nextBackupPath.c_str(), target.c_str())) {
      bool sameBytes = false;
      if (!holdSameBytes(nextBackupPath, target, &sameBytes, &fault)) return failureOf(fault);
      onlyOldSave = !sameBytes;
    }
    if (onlyOldSave) {
      const SaveOutcome weighed = leftoverIsSave(nextBackupPath, &onlyOldSave);
      if (weighed != SaveOutcomeKind::kDone) return weighed;
    }
    const bool settled = onlyOldSave ? moveToBackup(nextBackupPath, names.backup, &fault)
                                     : removeSaveLeftover(nextBackupPath, &fault);
    if (!settled) return failureOf(fault);
  }
  // Nothing depends on the temporary file; should it stay, the next store
  // writes over it.
  DiskFault ignored = DiskFaultKind::kNone;
  removeSaveLeftover(tempPath, &ignored);
  return SaveOutcomeKind::kDone;
}

}  // namespace

SaveOutcome recoverLeftovers(const SaveNames& names, bool* undoFinished) {
  *undoFinished = false;
  // Nothing a run makes, and nothing it could clear or rename onto.
  for (const std::string* name : {&names.temp, &names.nextBackup, &names.backup, &names.swap}) {
    if (isOtherThanFile(name->c_str())) return SaveOutcomeKind::kNotStored;
  }
  const SaveOutcome swapSettled = settleSwapName(names, undoFinished);
  if (swapSettled != SaveOutcomeKind::kDone) return swapSettled;
  return settleStoreNames(names);
}
