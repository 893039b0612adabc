#include "savefile/save_store.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <vector>

#include "savefile/disk.h"
#include "savefile/disk_retry.h"
#include "savefile/save_file.h"
#include "savefile/save_lists.h"

namespace {

// name.sav -> name.ext, same length; any other name -> name.ext appended.
std::string savePathWithExtension(const std::string& savePath, const char* extension) {
  const size_t separator = savePath.find_last_of("/\\");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t length = savePath.size();
  const bool endsInSav = length >= nameStart + 5 && savePath[length - 4] == '.' &&
                         std::tolower(static_cast<unsigned char>(savePath[length - 3])) == 's' &&
                         std::tolower(static_cast<unsigned char>(savePath[length - 2])) == 'a' &&
                         std::tolower(static_cast<unsigned char>(savePath[length - 1])) == 'v';
  if (endsInSav) return savePath.substr(0, length - 3) + extension;
  return savePath + "." + extension;
}

}  // namespace

std::string saveTempPath(const std::string& savePath) {
  return savePathWithExtension(savePath, "tmp");
}

std::string saveBackupPath(const std::string& savePath) {
  return savePathWithExtension(savePath, "bak");
}

std::string saveNewBackupPath(const std::string& savePath) {
  return savePathWithExtension(savePath, "nbk");
}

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
  if (stream) return stream;
  switch (diskFault.kind) {
    case DiskFaultKind::kNotFound:
      *failed = {SaveOutcomeKind::kAbsent, diskFault};
      break;
    case DiskFaultKind::kBusy:
      *failed = {SaveOutcomeKind::kInUse, diskFault};
      break;
    case DiskFaultKind::kNotAFile:
      *failed = {SaveOutcomeKind::kNotAFile, diskFault};
      break;
    default:
      *failed = {SaveOutcomeKind::kUnreadable, diskFault};
  }
  return nullptr;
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

// What a failed step means to the player. Access denied is a hold when it
// is the save itself that was refused: Windows says so for a rename over a
// file another program has open. Anywhere else (opening the save to write,
// making a file in its folder) it outlasted the retries and is a permission:
// closing the game will not mend it, running with the rights to the folder
// will. The fault goes on as the cause.
SaveOutcome outcomeOfDiskFault(DiskFault fault, bool onTheSave) {
  switch (fault.kind) {
    case DiskFaultKind::kBusy:
      return {SaveOutcomeKind::kInUse, fault};
    case DiskFaultKind::kDenied:
      return {onTheSave ? SaveOutcomeKind::kInUse : SaveOutcomeKind::kNoPermission, fault};
    case DiskFaultKind::kReadOnly:
      return {SaveOutcomeKind::kReadOnly, fault};
    case DiskFaultKind::kDiskFull:
      return {SaveOutcomeKind::kDiskFull, fault};
    default:
      return {SaveOutcomeKind::kNotStored, fault};
  }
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

SaveOutcome checkSaveTarget(const std::string& target, bool* present) {
  DiskFault fault = DiskFaultKind::kNone;
  if (retryDiskCall(&fault, [&](DiskFault* tried) {
        return checkReplaceable(target.c_str(), present, tried);
      })) {
    return SaveOutcomeKind::kDone;
  }
  switch (fault.kind) {
    case DiskFaultKind::kReadOnly:
    case DiskFaultKind::kBusy:
    case DiskFaultKind::kDenied:
      return outcomeOfDiskFault(fault, false);
    default:  // nothing a rename could replace
      return {SaveOutcomeKind::kNotAFile, fault};
  }
}

SaveOutcome storeSave(const std::string& savePath) {
  const std::string target = replaceTargetOf(savePath);
  const std::string tempPath = saveTempPath(target);
  const std::string newBackupPath = saveNewBackupPath(savePath);
  const std::string backupPath = saveBackupPath(savePath);

  // A next backup still there may be the only old save: the recovery
  // (save_recovery.h) settles it first. Nothing but a file may stand at the
  // names the store renames onto.
  if (fileExists(newBackupPath.c_str()) || isOtherThanFile(tempPath.c_str()) ||
      isOtherThanFile(backupPath.c_str())) {
    return SaveOutcomeKind::kNotStored;
  }

  bool replacing = false;
  const SaveOutcome checked = checkSaveTarget(target, &replacing);
  if (checked != SaveOutcomeKind::kDone) return checked;

  DiskFault fault = DiskFaultKind::kNone;
  if (!writeSaveToDisk(tempPath, &fault)) {
    removeLeftovers({&tempPath});
    return outcomeOfDiskFault(fault, false);
  }
  // A hidden save stays hidden. A failure here costs the player nothing that
  // failing the whole run would spare them, so the run goes on.
  DiskFault attributesFault = DiskFaultKind::kNone;
  if (replacing) copyFileAttributes(target.c_str(), tempPath.c_str(), &attributesFault);

  // The next backup goes first: should it stay (a copy cut short, say), the
  // temporary file beside it tells the next run it is no backup.
  if (replacing && !keepSaveAs(target, newBackupPath, &fault)) {
    removeLeftovers({&newBackupPath, &tempPath});
    return outcomeOfDiskFault(fault, false);
  }
  if (!renameSaveFile(tempPath, target, &fault)) {
    removeLeftovers({&newBackupPath, &tempPath});
    return outcomeOfDiskFault(fault, true);
  }
  // Only now, with the new save in place, is the previous backup let go: a
  // run that failed before this point left it as it was.
  if (replacing && !moveToBackup(newBackupPath, backupPath, &fault)) {
    // The old save goes back, so that the run changed nothing, as it says.
    DiskFault rollBackFault = DiskFaultKind::kNone;
    if (renameSaveFile(newBackupPath, target, &rollBackFault)) {
      return outcomeOfDiskFault(fault, true);
    }
    // Neither rename would go: the new save stands, so the run did store
    // it; the old one stays under the next backup's name, and the next run's
    // recovery makes it the backup.
  }
  return SaveOutcomeKind::kDone;
}

std::string saveSwapPath(const std::string& savePath) {
  return savePathWithExtension(savePath, "und");
}
