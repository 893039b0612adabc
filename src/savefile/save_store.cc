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

SaveLoadResult loadSave(const std::string& savePath) {
  clearSaveLists();
  resetSaveFault();
  OpenForReadResult opened = OpenForReadResult::kFailed;
  FILE* stream = nullptr;
  // The game may let go of the save a moment after the run starts.
  retryDiskCall([&] { return (stream = openForReading(savePath.c_str(), &opened)) != nullptr; });
  if (!stream) {
    switch (opened) {
      case OpenForReadResult::kNotFound:
        return SaveLoadResult::kAbsent;
      case OpenForReadResult::kInUse:
        return SaveLoadResult::kInUse;
      case OpenForReadResult::kNotAFile:
        return SaveLoadResult::kNotAFile;
      default:
        return SaveLoadResult::kUnreadable;
    }
  }
  SaveReadOutcome outcome = SaveReadOutcome::kMalformed;
  try {
    outcome = readSaveFile(stream);
  } catch (const std::bad_alloc&) {
    // A save larger than this process can hold is one we cannot rewrite.
    std::fclose(stream);
    clearSaveLists();
    return SaveLoadResult::kUnreadable;
  } catch (const std::length_error&) {  // beyond a vector's max_size on 32 bits
    std::fclose(stream);
    clearSaveLists();
    return SaveLoadResult::kUnreadable;
  }
  std::fclose(stream);
  if (outcome == SaveReadOutcome::kMalformed) {
    return LastSaveFault.kind == SaveFaultKind::kReadError ? SaveLoadResult::kUnreadable
                                                           : SaveLoadResult::kMalformed;
  }
  return SaveLoadResult::kLoaded;
}

namespace {

// What a failed step means to the player. Access denied is a hold when it
// is the save itself that was refused: Windows says so for a rename over a
// file another program has open.
SaveStoreResult resultOfFault(DiskFault fault, bool onTheSave) {
  switch (fault) {
    case DiskFault::kBusy:
      return SaveStoreResult::kInUse;
    case DiskFault::kDenied:
      return onTheSave ? SaveStoreResult::kInUse : SaveStoreResult::kFailed;
    case DiskFault::kReadOnly:
      return SaveStoreResult::kReadOnly;
    case DiskFault::kDiskFull:
      return SaveStoreResult::kDiskFull;
    default:
      return SaveStoreResult::kFailed;
  }
}

// Removes what a failed run made, keeping the fault that failed it.
void removeLeftovers(std::initializer_list<const std::string*> paths) {
  const DiskFault fault = LastDiskFault;
  for (const std::string* path : paths) retryDiskCall([&] { return removeFile(path->c_str()); });
  LastDiskFault = fault;
}

// Writes the lists to path and flushes them to the disk.
bool writeSaveToDisk(const std::string& path) {
  std::vector<char> streamBuffer(kSaveWriteBufferBytes);  // outlives the stream
  FILE* stream = nullptr;
  if (!retryDiskCall([&] { return (stream = createForWriting(path.c_str())) != nullptr; })) {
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
  const bool flushed = flushToDiskAndClose(stream);
  if (!written && flushed) LastDiskFault = DiskFault::kFailed;
  return written && flushed;
}

// Gives the old save the name of the next backup: a link where the file
// system has them, so that a full disk cannot stop it, else a copy.
bool makeNewBackup(const std::string& target, const std::string& newBackupPath) {
  if (retryDiskCall([&] { return linkFile(target.c_str(), newBackupPath.c_str()); })) return true;
  if (LastDiskFault != DiskFault::kNoLinks) return false;
  return retryDiskCall([&] { return copyFileFlushed(target.c_str(), newBackupPath.c_str()); });
}

bool renameWithRetries(const std::string& from, const std::string& to) {
  return retryDiskCall([&] { return renameReplacing(from.c_str(), to.c_str()); });
}

}  // namespace

SaveStoreResult checkSaveTarget(const std::string& target, bool* present) {
  ReplaceCheck check = ReplaceCheck::kNotAFile;
  retryDiskCall([&] { return (check = checkReplaceable(target.c_str())) != ReplaceCheck::kInUse; });
  *present = check == ReplaceCheck::kReplaceable;
  switch (check) {
    case ReplaceCheck::kAbsent:
    case ReplaceCheck::kReplaceable:
      return SaveStoreResult::kStored;
    case ReplaceCheck::kReadOnly:
      return SaveStoreResult::kReadOnly;
    case ReplaceCheck::kInUse:
      return resultOfFault(LastDiskFault, false);
    case ReplaceCheck::kNotAFile:
      break;
  }
  return SaveStoreResult::kFailed;
}

namespace {}  // namespace

SaveStoreResult storeSave(const std::string& savePath) {
  const std::string target = replaceTargetOf(savePath);
  const std::string tempPath = saveTempPath(target);
  const std::string newBackupPath = saveNewBackupPath(savePath);
  const std::string backupPath = saveBackupPath(savePath);

  // A killed run may have left these; neither is a save or a backup anyone
  // relies on.
  removeLeftovers({&tempPath, &newBackupPath});

  bool replacing = false;
  const SaveStoreResult checked = checkSaveTarget(target, &replacing);
  if (checked != SaveStoreResult::kStored) return checked;

  if (!writeSaveToDisk(tempPath)) {
    removeLeftovers({&tempPath});
    return resultOfFault(LastDiskFault, false);
  }
  // A hidden save stays hidden. A failure here costs the player nothing that
  // failing the whole run would spare them, so the run goes on.
  if (replacing) copyFileAttributes(target.c_str(), tempPath.c_str());

  if (replacing && !makeNewBackup(target, newBackupPath)) {
    removeLeftovers({&tempPath, &newBackupPath});
    return resultOfFault(LastDiskFault, false);
  }
  if (!renameWithRetries(tempPath, target)) {
    removeLeftovers({&tempPath, &newBackupPath});
    return resultOfFault(LastDiskFault, true);
  }
  // Only now, with the new save in place, is the previous backup let go: a
  // run that failed before this point left it as it was.
  if (replacing && !renameWithRetries(newBackupPath, backupPath)) {
    const DiskFault fault = LastDiskFault;
    // The old save goes back, so that the run changed nothing, as it says.
    if (renameWithRetries(newBackupPath, target)) return resultOfFault(fault, true);
    // Neither rename would go: the new save stands, so the run did store
    // it; the old one stays under the next backup's name until the next run
    // clears it away.
  }
  return SaveStoreResult::kStored;
}

std::string saveSwapPath(const std::string& savePath) {
  return savePathWithExtension(savePath, "und");
}

bool keepSaveAs(const std::string& target, const std::string& path) {
  return makeNewBackup(target, path);
}

bool renameSaveFile(const std::string& from, const std::string& to) {
  return renameWithRetries(from, to);
}

void removeSaveLeftover(const std::string& path) { removeLeftovers({&path}); }

SaveStoreResult resultOfLastDiskFault(bool onTheSave) {
  return resultOfFault(LastDiskFault, onTheSave);
}
