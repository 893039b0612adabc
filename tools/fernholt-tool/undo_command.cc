// undo: FernholtUndo.exe's swap, on the save named on the command line.
#include <cstdio>
#include <string>

#include "commands.h"
#include "main/undo.h"
#include "save_report.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"

namespace {

// What the file holds now, read with the updater's reader.
std::string entryCounts(const std::string& path) {
  switch (loadSave(path)) {
    case SaveLoadResult::kLoaded:
      return "HS " + std::to_string(HsList.size()) + ", ID " + std::to_string(IdList.size()) +
             ", CD " + std::to_string(CdList.size()) + " entries";
    case SaveLoadResult::kMalformed:
      return describeSaveFault(LastSaveFault);
    default:
      return "cannot be read";
  }
}

}  // namespace

int runUndo(const std::string& savePath) {
  const std::string backupPath = saveBackupPath(savePath);
  UpdateOutcome why = UpdateOutcome::kSaveNotStored;
  const UndoOutcome outcome = undoLastUpdate(savePath, &why);
  switch (outcome) {
    case UndoOutcome::kSwapped:
    case UndoOutcome::kRestored:
      break;
    case UndoOutcome::kNoBackup:
      return reportFileProblem(backupPath,
                               "no such file: there is nothing to put back; nothing was changed");
    case UndoOutcome::kBackupMalformed:
      return reportFileProblem(backupPath, (LastSaveFault.kind == SaveFaultKind::kNone
                                                ? std::string("empty file")
                                                : describeSaveFault(LastSaveFault)) +
                                               "; nothing was changed");
    case UndoOutcome::kNotChanged:
      if (why == UpdateOutcome::kSaveUnreadable) {
        return reportFileProblem(backupPath, "cannot be read; nothing was changed");
      }
      return reportNotStored(savePath, why);
  }
  std::printf("save: %s\n", savePath.c_str());
  std::printf("backup: %s\n", backupPath.c_str());
  if (outcome == UndoOutcome::kSwapped) {
    std::puts("swapped: the backup is the save now, and the save it replaced is the backup");
    std::printf("save now (was the backup): %s\n", entryCounts(savePath).c_str());
    std::printf("backup now (was the save): %s\n", entryCounts(backupPath).c_str());
    std::puts("run undo again to swap them back");
  } else {
    std::puts("restored: there was no save; a copy of the backup is the save now");
    std::printf("save now (a copy of the backup): %s\n", entryCounts(savePath).c_str());
    std::printf("backup (kept): %s\n", entryCounts(backupPath).c_str());
  }
  return kExitOk;
}
