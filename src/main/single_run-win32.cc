#include <windows.h>

#include <string>

#include "main/single_run.h"

bool claimSingleRunOf(const char* program) {
  // A named mutex in the session's namespace, used only for its existence:
  // the first run makes it, and it goes when the last handle closes, at
  // that run's exit, after its box. A run that was killed leaves nothing
  // behind that would lock out the next.
  const std::string name = std::string("Local\\") + program + ".running";
  const HANDLE running = CreateMutexA(nullptr, FALSE, name.c_str());
  if (!running) return false;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(running);
    return false;
  }
  return true;  // the handle stays open for the rest of the run
}
