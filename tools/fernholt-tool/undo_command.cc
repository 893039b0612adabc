// undo: FernholtUndo.exe's swap, on the save named on the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "main/outcome_table.h"
#include "main/undo.h"
#include "save_report.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"

namespace {

// Counts whatever the shared lists hold at the moment, so the result belongs to the save last read
// into them.
std::string countsOfLists() {
  return "HS " + std::to_string(HsList.size()) + ", ID " + std::to_string(IdList.size()) + ", CD " +
         std::to_string(CdList.size()) + " entries";
}

// What the file holds now, read with the updater's reader.
std::string entryCounts(const std::string& path) {
  // A successful load leaves the file's entries in the same lists that countsOfLists reads, so the
  // counts of an earlier load are gone after this call.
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
    // What the undo read was the backup: these are about it.
    case SaveOutcomeKind::kNoBackup:
    case SaveOutcomeKind::kBackupIsTheSave:
    case SaveOutcomeKind::kBackupMalformed:
    case SaveOutcomeKind::kUnreadable: {
      std::vector<std::string> detail;
      if (outcome == SaveOutcomeKind::kBackupMalformed &&
          backupFault.kind != SaveFaultKind::kNone) {
        detail.push_back(describeSaveFault(backupFault));
      }
      return reportOutcomeWords(backupPath, wordsOfOutcome(outcome.kind), detail);
    }
    default:
      return reportNotStored(savePath, outcome);
  }
  // The undo read the backup into the lists before it put it in place, so
  // they hold what the save is now.
  const std::string restoredCounts = countsOfLists();
  std::printf("save: %s\n", savePath.c_str());
  std::printf("backup: %s\n", backupPath.c_str());
  if (outcome == SaveOutcomeKind::kSwapped) {
    std::puts(toolWordsOf(wordsOfOutcome(SaveOutcomeKind::kSwapped)).c_str());
    std::printf("save now (was the backup): %s\n", restoredCounts.c_str());
    std::printf("backup now (was the save): %s\n", entryCounts(backupPath).c_str());
    std::puts("run undo again to swap them back");
  } else {
    std::puts(toolWordsOf(wordsOfOutcome(SaveOutcomeKind::kRestored)).c_str());
    std::printf("save now (a copy of the backup): %s\n", restoredCounts.c_str());
    std::printf("backup (kept): %s\n", restoredCounts.c_str());
  }
  return kExitOk;
}
