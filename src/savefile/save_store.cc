#include "savefile/save_store.h"

#include <cstdio>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <vector>

#include "savefile/disk.h"
#include "savefile/disk_retry.h"
#include "savefile/fault_outcome.h"
#include "savefile/save_file.h"
#include "savefile/save_lists.h"
#include "savefile/save_steps.h"

namespace {

// Opens the save for reading, waiting out brief holds; null with *failed
// saying what stood in the way.
FILE* openSave(const std::string& savePath, SaveOutcome* failed) {
  FILE* stream = nullptr;
  // The game may let go of the save a moment after the run starts.
  DiskFault diskFault = DiskFaultKind::kNone;
  retryDiskCall(&diskFault, [&](DiskFault* tried) {
    return (stream = openForReading(savePath.c_str(), tried)) != nullptr;
  });
  if (!stream) *failed = outcomeOfDiskFault(diskFault, DiskStep::kReadSave);
  return stream;
}

// A read's verdict as the load's outcome.
SaveOutcome outcomeOfRead(SaveReadResult read, const SaveFault& fault) {
  if (read != SaveReadResult::kMalformed) return SaveOutcomeKind::kDone;
  return fault.kind == SaveFaultKind::kReadError ? SaveOutcomeKind::kUnreadable
                                                 : SaveOutcomeKind::kMalformed;
}

SaveOutcome loadSaveInto(const std::string& savePath, size_t idHeadroom, SaveFault* fault,
                         bool* emptyFile) {
  SaveOutcome failed;
  FILE* stream = openSave(savePath, &failed);
  if (!stream) return failed;
  SaveReadResult read = SaveReadResult::kMalformed;
  try {
    read = readSaveFile(stream, idHeadroom, fault);
  } catch (const std::bad_alloc&) {
    // A save larger than this process can hold is one we cannot rewrite.
    std::fclose(stream);
    clearSaveLists();
    return SaveOutcomeKind::kUnreadable;
  } catch (const std::length_error&) {  // beyond a vector's max_size on 32 bits
    std::fclose(stream);
    clearSaveLists();
    return SaveOutcomeKind::kUnreadable;
  }
  std::fclose(stream);
  *emptyFile = read == SaveReadResult::kEmpty;
  return outcomeOfRead(read, *fault);
}

}  // namespace

SaveOutcome loadSave(const std::string& savePath, size_t idHeadroom, SaveFault* fault,
                     bool* emptyFile) {
  clearSaveLists();
  SaveFault found;
  bool empty = false;
  const SaveOutcome result = loadSaveInto(savePath, idHeadroom, &found, &empty);
  if (fault) *fault = found;
  if (emptyFile) *emptyFile = empty;
  return result;
}

SaveOutcome checkSave(const std::string& path, SaveFault* fault, bool* emptyFile) {
  SaveFault found;
  SaveOutcome outcome;
  FILE* stream = openSave(path, &outcome);
  bool empty = false;
  if (stream) {
    const SaveReadResult read = checkSaveFile(stream, &found);
    std::fclose(stream);
    empty = read == SaveReadResult::kEmpty;
    outcome = outcomeOfRead(read, found);
  }
  if (fault) *fault = found;
  if (emptyFile) *emptyFile = empty;
  return outcome;
}

SaveOutcome checkSoundSave(const std::string& path, bool* sound) {
  bool empty = false;
  const SaveOutcome checked = checkSave(path, nullptr, &empty);
  *sound = checked == SaveOutcomeKind::kDone && !empty;
  return checked == SaveOutcomeKind::kMalformed ? SaveOutcome() : checked;
}

namespace {

// Removes what a failed run made, in order, up to the first that stays:
// each later one tells the next run's recovery what the earlier one is.
// Their own faults are not the run's: the caller reports the one that
// failed it.
void removeLeftovers(std::initializer_list<const std::string*> paths) {
  DiskFault ignored = DiskFaultKind::kNone;
  for (const std::string* path : paths) {
    if (!removeSaveLeftover(*path, &ignored)) return;
  }
}

// Writes the lists to path and flushes them to the disk.
bool writeSaveToDisk(const std::string& path, DiskFault* fault) {
  std::vector<char> streamBuffer(kSaveWriteBufferBytes);  // outlives the stream
  FILE* stream = nullptr;
  if (!retryDiskCall(fault, [&](DiskFault* tried) {
        return (stream = createForWriting(path.c_str(), tried)) != nullptr;
      })) {
    return false;
  }
  std::setvbuf(stream, streamBuffer.data(), _IOFBF, streamBuffer.size());
  bool written = false;
  try {
    written = writeSaveFile(stream);
  } catch (const std::bad_alloc&) {
    written = false;
  } catch (const std::length_error&) {
    written = false;
  }
  const bool flushed = flushToDiskAndClose(stream, fault);
  if (!written && flushed) *fault = DiskFaultKind::kFailed;
  return written && flushed;
}

}  // namespace

SaveOutcome storeSave(const SaveNames& names) {
  const std::string& target = names.target;
  const std::string& tempPath = names.temp;
  const std::string& nextBackupPath = names.nextBackup;
  const std::string& backupPath = names.backup;

  // A next backup still there may be the only old save: the recovery
  // (save_recovery.h) settles it first. Nothing but a file may stand at the
  // names the store renames onto.
  if (fileExists(nextBackupPath.c_str()) || isOtherThanFile(tempPath.c_str()) ||
      isOtherThanFile(backupPath.c_str())) {
    return SaveOutcomeKind::kNotStored;
  }

  bool replacing = false;
  const SaveOutcome checked = checkSaveTarget(target, &replacing);
  if (checked != SaveOutcomeKind::kDone) return checked;

  DiskFault fault = DiskFaultKind::kNone;
  if (!writeSaveToDisk(tempPath, &fault)) {
    removeLeftovers({&tempPath});
    return outcomeOfDiskFault(fault, DiskStep::kWriteBeside);
  }
  // A hidden save stays hidden. A failure here costs the player nothing that
  // failing the whole run would spare them, so the run goes on.
  DiskFault attributesFault = DiskFaultKind::kNone;
  if (replacing) copyFileAttributes(target.c_str(), tempPath.c_str(), &attributesFault);

  // The next backup goes first: should it stay (a copy cut short, say), the
  // temporary file beside it tells the next run it is no backup.
  if (replacing && !keepSaveAs(target, nextBackupPath, &fault)) {
    removeLeftovers({&nextBackupPath, &tempPath});
    return outcomeOfDiskFault(fault, DiskStep::kWriteBeside);
  }
  if (!renameSaveFile(tempPath, target, &fault)) {
    removeLeftovers({&nextBackupPath, &tempPath});
    return outcomeOfDiskFault(fault, DiskStep::kRenameOverSave);
  }
  // Only now, with the new save in place, is the previous backup let go: a
  // run that failed before this point left it as it was.
  if (replacing && !moveToBackup(nextBackupPath, backupPath, &fault)) {
    // The old save goes back, so that the run changed nothing, as it says.
    DiskFault rollBackFault = DiskFaultKind::kNone;
    if (renameSaveFile(nextBackupPath, target, &rollBackFault)) {
      return outcomeOfDiskFault(fault, DiskStep::kRenameOverSave);
    }
    // Neither rename would go: the new save stands, so the run did store
    // it; the old one stays under the next backup's name, and the next run's
    // recovery makes it the backup.
  }
  return SaveOutcomeKind::kDone;
}
