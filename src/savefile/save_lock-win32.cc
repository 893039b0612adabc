#include <windows.h>

#include "savefile/save_lock.h"
#include "savefile/windows_error_faults.h"

namespace {
HANDLE SaveMutex = nullptr;
}  // namespace

bool lockSave(const std::string&, DiskFault* fault) {
  // One game, one save per user session: a fixed name is enough, and it also
  // serialises runs that were given different spellings of the same path.
  SaveMutex = CreateMutexA(nullptr, FALSE, "Local\\FernholtUpdate.GlobalData.sav");
  if (!SaveMutex) {
    *fault = faultOfWindowsError(GetLastError());
    return false;
  }
  const DWORD waited = WaitForSingleObject(SaveMutex, INFINITE);
  // An abandoned mutex belonged to a run that was killed; its write either
  // finished or left the old save in place, so going on is safe.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return true;
  *fault = faultOfWindowsError(GetLastError());
  CloseHandle(SaveMutex);
  SaveMutex = nullptr;
  return false;
}

void unlockSave() {
  if (!SaveMutex) return;
  ReleaseMutex(SaveMutex);
  CloseHandle(SaveMutex);
  SaveMutex = nullptr;
}
