// save show and save check.
#include <cstdio>
#include <string>

#include "commands.h"
#include "console.h"
#include "save_report.h"

namespace {

// Reads the save; false, with the problem told, when it is not one the
// updater would take.
bool readSaveOrReport(const std::string& path, SaveInspection* inspection, int* exitCode) {
  std::string problem;
  if (!inspectSave(path, inspection, &problem)) {
    *exitCode = reportFileProblem(path, problem);
    return false;
  }
  if (inspection->outcome == SaveReadOutcome::kMalformed) {
    *exitCode = reportFileProblem(path, describeSaveFault(LastSaveFault));
    return false;
  }
  return true;
}

}  // namespace

int runSaveShow(const std::string& path, bool json) {
  SaveInspection inspection;
  int exitCode = kExitOk;
  if (!readSaveOrReport(path, &inspection, &exitCode)) return exitCode;
  const std::string shown =
      json ? formatSaveJson(inspection) : formatSaveText(inspection, printableArgument(path));
  std::fputs(shown.c_str(), stdout);
  return kExitOk;
}

int runSaveCheck(const std::string& path) {
  SaveInspection inspection;
  int exitCode = kExitOk;
  if (!readSaveOrReport(path, &inspection, &exitCode)) return exitCode;
  std::printf("%s: %s\n", printableArgument(path).c_str(),
              describeReadableSave(inspection).c_str());
  return kExitOk;
}
