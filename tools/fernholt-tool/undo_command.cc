// undo: FernholtUndo.exe's swap, on the save named on the command line.
#include <cstdio>
#include <string>

#include "commands.h"
#include "console.h"
#include "main/undo.h"
#include "save_report.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"

namespace {

std::string countsOfLists() {
  return "HS " + std::to_string(HsList.size()) + ", ID " + std::to_string(IdList.size()) + ", CD " +
         std::to_string(CdList.size()) + " entries";
}

// What the file holds now, read with the updater's reader.
std::string entryCounts(const std::string& path) {
  SaveFault fault;
  switch (loadSave(path, 0, &fault).kind) {
    case SaveOutcomeKind::kDone:
      return countsOfLists();
    case SaveOutcomeKind::kMalformed:
      return describeSaveFault(fault);
    default:
      return "cannot be read";
  }
}

}  // namespace

int runUndo(const std::string& savePath) {
  const std::string backupPath = saveNamesOf(savePath).backup;
  SaveFault backupFault;
  const SaveOutcome outcome = undoLastUpdate(savePath, &backupFault);
  switch (outcome.kind) {
    case SaveOutcomeKind::kSwapped:
    case SaveOutcomeKind::kRestored:
      break;
    case SaveOutcomeKind::kNoBackup:
      return reportFileProblem(backupPath,
                               "no such file: there is nothing to put back; nothing was changed");
    case SaveOutcomeKind::kBackupIsTheSave:
      return reportFileProblem(
          backupPath,
          "the same file as the save: there is nothing to put back; nothing was changed");
    case SaveOutcomeKind::kBackupMalformed:
      return reportFileProblem(
          backupPath, (backupFault.kind == SaveFaultKind::kNone ? std::string("empty file")
                                                                : describeSaveFault(backupFault)) +
                          "; nothing was changed");
    case SaveOutcomeKind::kUnreadable:
      return reportFileProblem(backupPath, "cannot be read; nothing was changed");
    default:
      return reportNotStored(savePath, outcome);
  }
  // The undo read the backup into the lists before it put it in place, so
  // they hold what the save is now.
  const std::string restoredCounts = countsOfLists();
  std::printf("save: %s\n", printableArgument(savePath).c_str());
  std::printf("backup: %s\n", printableArgument(backupPath).c_str());
  if (outcome == SaveOutcomeKind::kSwapped) {
    std::puts("swapped: the backup is the save now, and the save it replaced is the backup");
    std::printf("save now (was the backup): %s\n", restoredCounts.c_str());
    std::printf("backup now (was the save): %s\n", entryCounts(backupPath).c_str());
    std::puts("run undo again to swap them back");
  } else {
    std::puts("restored: there was no save; a copy of the backup is the save now");
    std::printf("save now (a copy of the backup): %s\n", restoredCounts.c_str());
    std::printf("backup (kept): %s\n", restoredCounts.c_str());
  }
  return kExitOk;
}
