// apply: the updater's update, on files named on the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "add_pieces.h"
#include "commands.h"
#include "main/outcome_table.h"
#include "main/update.h"
#include "save_report.h"
#include "savefile/disk.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"
#include "system_error.h"

int reportNotStored(const std::string& savePath, const SaveOutcome& outcome) {
  const std::string system = systemErrorWords(outcome.cause.systemError);
  std::vector<std::string> detail;
  if (!system.empty()) detail.push_back("; the system says: " + system);
  return reportOutcomeWords(savePath, wordsOfOutcome(outcome.kind), detail);
}

namespace {

// saveExisted: the save is there but empty, which the update refuses
// beside a sound backup as it refuses a missing one.
int reportSaveMissingBesideBackup(const std::string& savePath, bool saveExisted) {
  const OutcomeWords& words = wordsOfOutcome(SaveOutcomeKind::kSaveMissing);
  return reportOutcomeWords(
      savePath, words,
      {saveExisted ? "it is empty" : words.noDetail, saveNamesOf(savePath).backup});
}

}  // namespace

int runApply(const std::string& savePath, const std::string& addPath, bool create) {
  DiskFault fault = DiskFaultKind::kNone;
  bool present = false;
  const bool saveExisted = !checkReplaceable(savePath.c_str(), &present, &fault) || present;
  // The updater refuses this whatever is asked: a save lost beside its
  // backup is put back, not made anew.
  if (!saveExisted && soundBackupStands(saveNamesOf(savePath))) {
    return reportSaveMissingBesideBackup(savePath, false);
  }
  // The updater makes a new save where none is; here a mistyped path would
  // make one somewhere nobody looks.
  if (!saveExisted && !create) {
    return reportFileProblem(savePath,
                             "no such file (the updater would make a new save here; add --create "
                             "to do the same)");
  }
  // As the updater does: the whole list is read, once, before the save is
  // locked; the mode shown is the one that reading took from the first line.
  std::string problem;
  FILE* addFile = openAddListFile(addPath, &problem);
  if (!addFile) return reportFileProblem(addPath, problem);
  AddList.clear();
  AddListHeader header;
  const AddListLoadResult loaded = readAddListStream(addFile, streamSizeAtOpen(addFile), &header);
  std::fclose(addFile);
  if (loaded != AddListLoadResult::kLoaded) {
    return reportOutcomeWords(addPath, wordsOfAddList(loaded));
  }
  const char* mode = !header.hasFirstLine                 ? "empty"
                     : header.mode == AddLineMode::kPlain ? "plain"
                                                          : "scrambled";

  SaveFault saveFault;
  const SaveOutcome outcome = updateSaveWithAddList(savePath, &saveFault);
  if (outcome == SaveOutcomeKind::kMalformed || outcome == SaveOutcomeKind::kUnreadable) {
    std::vector<std::string> detail;
    if (saveFault.kind != SaveFaultKind::kNone) detail.push_back(describeSaveFault(saveFault));
    return reportOutcomeWords(savePath, wordsOfOutcome(outcome.kind), detail);
  }
  if (outcome == SaveOutcomeKind::kSaveMissing) {
    return reportSaveMissingBesideBackup(savePath, saveExisted);
  }
  if (outcome != SaveOutcomeKind::kDone) return reportNotStored(savePath, outcome);

  // The update appends AddList to the IdList it loaded and leaves both in
  // place, so the count before is what the append added to.
  const size_t added = AddList.size();
  const size_t after = IdList.size();
  std::printf("add list: %s (%s)\n", addPath.c_str(), mode);
  if (added == 0) {
    // As the updater: a list that gives nothing changes no file, so the
    // backup stays that of the last real update.
    std::printf("save: %s%s\n", savePath.c_str(), saveExisted ? "" : " (none made)");
    std::printf("identifiers added: 0 (nothing was added; no file was changed)\n");
    return kExitOk;
  }
  std::printf("save: %s%s\n", savePath.c_str(), saveExisted ? "" : " (new file)");
  std::printf("ID entries before: %zu\n", after - added);
  std::printf("identifiers added: %zu\n", added);
  std::printf("ID entries after: %zu\n", after);
  if (saveExisted) {
    std::printf("previous save: %s\n", saveNamesOf(savePath).backup.c_str());
  } else {
    std::printf("previous save: none\n");
  }
  return kExitOk;
}
