// save show, save check, save ids and save diff.
#include <cstdio>
#include <string>

#include "commands.h"
#include "save_diff.h"
#include "save_report.h"

namespace {

// Reads the save; false, with the problem told, when it is not one the
// updater would take. A malformed save leaves what was read before the fault
// in the lists and the inspection, and *read set.
bool readSaveOrReport(const std::string& path, SaveInspection* inspection, int* exitCode,
                      bool* read = nullptr) {
  std::string problem;
  if (!inspectSave(path, inspection, &problem)) {
    *exitCode = reportFileProblem(path, problem);
    return false;
  }
  if (read) *read = true;
  if (inspection->outcome == SaveReadResult::kMalformed) {
    *exitCode = reportFileProblem(path, describeSaveProblem(*inspection));
    return false;
  }
  return true;
}

}  // namespace

int runSaveShow(const std::string& path, bool json, const std::string& section) {
  SaveInspection inspection;
  int exitCode = kExitOk;
  SaveView view;
  view.section = section;
  bool read = false;
  const bool accepted = readSaveOrReport(path, &inspection, &exitCode, &read);
  // A damaged save still shows what was read before the fault.
  if (!read) return exitCode;
  const std::string shown =
      json ? formatSaveJson(inspection, view) : formatSaveText(inspection, path, view);
  std::fputs(shown.c_str(), stdout);
  return accepted ? kExitOk : exitCode;
}

int runSaveCheck(const std::string& path) {
  SaveInspection inspection;
  int exitCode = kExitOk;
  if (!readSaveOrReport(path, &inspection, &exitCode)) return exitCode;
  std::printf("%s: %s\n", path.c_str(), describeReadableSave(inspection).c_str());
  return kExitOk;
}

int runSaveIds(const std::string& path) {
  SaveInspection inspection;
  int exitCode = kExitOk;
  bool read = false;
  const bool accepted = readSaveOrReport(path, &inspection, &exitCode, &read);
  if (!read) return exitCode;
  // Of a damaged save, the ID entries when the fault comes after them.
  std::string out;
  for (size_t i = 0; i < IdList.size(); ++i) out += std::to_string(IdList[i]) + "\n";
  std::fputs(out.c_str(), stdout);
  return accepted ? kExitOk : exitCode;
}

int runSaveDiff(const std::string& before, const std::string& after) {
  SaveInspection inspection;
  int exitCode = kExitOk;
  int afterExitCode = kExitOk;
  bool read = false;
  // Both faults are told; what was read of a damaged save is compared still.
  readSaveOrReport(before, &inspection, &exitCode, &read);
  if (!read) return exitCode;
  const SaveSections old = takeSaveSections(inspection);
  read = false;
  readSaveOrReport(after, &inspection, &afterExitCode, &read);
  if (!read) return afterExitCode;
  const SaveSections now = takeSaveSections(inspection);
  std::fputs(formatSaveDiff(old, now, before, after).c_str(), stdout);
  return exitCode != kExitOk ? exitCode : afterExitCode;
}
