#include "savefile/save_store.h"

#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include "savefile/disk.h"
#include "savefile/save_file.h"
#include "savefile/save_lists.h"

std::string saveTempPath(const std::string& savePath) { return savePath + ".tmp"; }

std::string saveBackupPath(const std::string& savePath) { return savePath + ".bak"; }

SaveLoadResult loadSave(const std::string& savePath) {
  clearSaveLists();
  resetSaveFault();
  OpenForReadResult opened = OpenForReadResult::kFailed;
  FILE* stream = openForReading(savePath.c_str(), &opened);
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

bool storeSave(const std::string& savePath) {
  const std::string tempPath = saveTempPath(savePath);
  const ReplaceCheck check = checkReplaceable(savePath.c_str());
  if (check != ReplaceCheck::kAbsent && check != ReplaceCheck::kReplaceable) {
    removeFileQuietly(tempPath.c_str());  // no stale file from a killed run stays behind
    return false;
  }

  std::vector<char> streamBuffer(kSaveWriteBufferBytes);  // outlives the stream
  FILE* stream = createForWriting(tempPath.c_str());
  if (!stream) return false;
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
  bool stored = written && flushed;
  if (stored && check == ReplaceCheck::kReplaceable) {
    const std::string backupPath = saveBackupPath(savePath);
    const FileStamp previousBackup = fileStamp(backupPath.c_str());
    stored = copyFileReplacing(savePath.c_str(), backupPath.c_str());
    // A copy cut short (a full disk) must not pass for a backup a player
    // could restore; a backup the failed copy never touched stays.
    if (!stored && !sameFileStamp(fileStamp(backupPath.c_str()), previousBackup)) {
      removeFileQuietly(backupPath.c_str());
    }
  }
  if (stored) stored = renameReplacing(tempPath.c_str(), savePath.c_str());
  if (!stored) removeFileQuietly(tempPath.c_str());
  return stored;
}
