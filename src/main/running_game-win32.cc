// windows.h must come before tlhelp32.h.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <string>

#include "main/folder_spelling-win32.h"
#include "main/running_game.h"
#include "main/wide_text-win32.h"

namespace {

// The longest path Windows has, in UTF-16 units with its NUL.
constexpr DWORD kLongestPathUnits = 32768;

// The shared Windows folder, also in a Remote Desktop session.
std::wstring windowsFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return {};
  return longFullPathOf(folder);
}

// The process's image as the system names it (in 8.3 names where it was
// started by them), or empty where the process cannot be asked.
std::wstring imageOf(DWORD processId, std::wstring* buffer) {
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return {};
  DWORD length = kLongestPathUnits;
  const BOOL asked = QueryFullProcessImageNameW(process, 0, &(*buffer)[0], &length);
  CloseHandle(process);
  if (!asked) return {};
  return buffer->substr(0, length);
}

}  // namespace

bool gameRunsFrom(const std::string& installDir) {
  const std::wstring folder = longFullPathOf(wideOf(installDir, CP_ACP, MB_ERR_INVALID_CHARS));
  if (!installFolderIsChecked(folder, windowsFolder(), samePathIgnoringCase)) return false;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  const DWORD self = GetCurrentProcessId();
  std::wstring buffer(kLongestPathUnits, L'\0');
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry)) {
    // The player may have put the program in the game's folder. 0 is the
    // idle process, which has no image.
    if (entry.th32ProcessID == 0 || entry.th32ProcessID == self) continue;
    const std::wstring image = imageOf(entry.th32ProcessID, &buffer);
    if (image.empty()) continue;
    found = liesInsideFolder(longFullPathOf(image), folder, samePathIgnoringCase);
  }
  CloseHandle(snapshot);
  return found;
}
