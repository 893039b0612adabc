// apply: the updater's update, on files named on the command line.
#include <cstdio>
#include <string>

#include "add_pieces.h"
#include "commands.h"
#include "console.h"
#include "main/update.h"
#include "save_report.h"
#include "savefile/disk.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"
#include "system_error.h"

namespace {

// What the tool says for each cause the updater's boxes name for a save left
// as it was, and the exit code `apply --help` lists for it.
struct NotStoredReport {
  SaveOutcomeKind kind;
  int exitCode;
  const char* problem;
};
constexpr NotStoredReport kNotStoredReports[] = {
    {SaveOutcomeKind::kInUse, kExitSaveInUse,
     "not changed: it is in use by another program (close the game and try again)"},
    {SaveOutcomeKind::kReadOnly, kExitSaveReadOnly,
     "not changed: it is read-only (clear that and try again)"},
    {SaveOutcomeKind::kDiskFull, kExitDiskFull,
     "not changed: the disk is full (free some space and try again)"},
    {SaveOutcomeKind::kNoPermission, kExitNoPermission,
     "not changed: no permission to write it or its folder (run as a user who may, or as "
     "administrator)"},
    {SaveOutcomeKind::kNotAFile, kExitBadData, "not changed: it is not a file"},
};

}  // namespace

int reportNotStored(const std::string& savePath, const SaveOutcome& outcome) {
  const NotStoredReport* report = nullptr;
  for (const NotStoredReport& known : kNotStoredReports) {
    if (known.kind == outcome.kind) report = &known;
  }
  const std::string words = systemErrorWords(outcome.cause.systemError);
  std::string problem;
  if (report) {
    problem = report->problem;
  } else {
    // Without the system's words the cause can only be guessed at.
    problem = words.empty() ? "not changed: the new save could not be written (is the folder "
                              "missing or not writable?)"
                            : "not changed: the new save could not be written";
  }
  if (!words.empty()) problem += "; the system says: " + words;
  reportFileProblem(savePath, problem);
  return report ? report->exitCode : kExitBadData;
}

namespace {

// saveExisted: the save is there but empty, which the update refuses
// beside a sound backup as it refuses a missing one.
int reportSaveMissingBesideBackup(const std::string& savePath, bool saveExisted) {
  return reportFileProblem(
      savePath, std::string("not changed: ") + (saveExisted ? "it is empty" : "no such file") +
                    ", but its backup " + printableArgument(saveNamesOf(savePath).backup) +
                    " is there (put it back first with "
                    "\"fernholt-tool undo\")");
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
  switch (loaded) {
    case AddListLoadResult::kLoaded:
      break;
    case AddListLoadResult::kUtf16:
      return reportFileProblem(addPath, kUtf16ListProblem);
    case AddListLoadResult::kNotOpened:  // not from a stream that is open already
    case AddListLoadResult::kRefused:
    case AddListLoadResult::kReadError:
      return reportFileProblem(addPath, std::string(kUnreadListProblem) + "; nothing was changed");
  }
  const char* mode = !header.hasFirstLine                 ? "empty"
                     : header.mode == AddLineMode::kPlain ? "plain"
                                                          : "scrambled";

  SaveFault saveFault;
  const SaveOutcome outcome = updateSaveWithAddList(savePath, &saveFault);
  if (outcome == SaveOutcomeKind::kMalformed || outcome == SaveOutcomeKind::kUnreadable) {
    const std::string fault = saveFault.kind == SaveFaultKind::kNone ? std::string("cannot be read")
                                                                     : describeSaveFault(saveFault);
    return reportFileProblem(savePath, fault + "; nothing was changed");
  }
  if (outcome == SaveOutcomeKind::kSaveMissing) {
    return reportSaveMissingBesideBackup(savePath, saveExisted);
  }
  if (outcome != SaveOutcomeKind::kDone) return reportNotStored(savePath, outcome);

  // The update appends AddList to the IdList it loaded and leaves both in
  // place, so the count before is what the append added to.
  const size_t added = AddList.size();
  const size_t after = IdList.size();
  std::printf("add list: %s (%s)\n", printableArgument(addPath).c_str(), mode);
  if (added == 0) {
    // As the updater: a list that gives nothing changes no file, so the
    // backup stays that of the last real update.
    std::printf("save: %s%s\n", printableArgument(savePath).c_str(),
                saveExisted ? "" : " (none made)");
    std::printf("identifiers added: 0 (nothing was added; no file was changed)\n");
    return kExitOk;
  }
  std::printf("save: %s%s\n", printableArgument(savePath).c_str(),
              saveExisted ? "" : " (new file)");
  std::printf("ID entries before: %zu\n", after - added);
  std::printf("identifiers added: %zu\n", added);
  std::printf("ID entries after: %zu\n", after);
  if (saveExisted) {
    std::printf("previous save: %s\n", printableArgument(saveNamesOf(savePath).backup).c_str());
  } else {
    std::printf("previous save: none\n");
  }
  return kExitOk;
}
