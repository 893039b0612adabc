// What the system names, asked as the programs ask: tests cannot know these
// ahead (Wine makes its 8.3 names from a hash of the long one).
#include "driver/system_names.h"

#include <tlhelp32.h>
#include <windows.h>

#include <string>

#include "driver/report.h"

namespace {

constexpr DWORD kLongestPath = 32768;

}  // namespace

// short-path PATH
int shortPath(const Args& args) {
  if (args.size() != 1) return failure("usage: short-path PATH");
  std::wstring path(kLongestPath, L'\0');
  const DWORD length = GetShortPathNameW(args[0].c_str(), &path[0], kLongestPath);
  if (length == 0 || length >= kLongestPath) {
    return failure("short-path: GetShortPathNameW", GetLastError());
  }
  path.resize(length);
  emit("{\"event\":\"short-path\",\"path\":" + jsonString(path) + "}");
  return 0;
}

// temp-path: the folder a program of this user is given for its temporary
// files.
int tempPath(const Args& args) {
  if (!args.empty()) return failure("usage: temp-path");
  wchar_t path[MAX_PATH + 1];
  const DWORD units = GetTempPathW(MAX_PATH + 1, path);
  if (units == 0 || units > MAX_PATH) return failure("temp-path: GetTempPathW", GetLastError());
  emit("{\"event\":\"temp-path\",\"path\":" + jsonString(std::wstring(path, units)) + "}");
  return 0;
}

// images
int images(const Args& args) {
  if (!args.empty()) return failure("usage: images");
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return failure("images: CreateToolhelp32Snapshot", GetLastError());
  }
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  std::wstring image(kLongestPath, L'\0');
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
    if (!process) continue;
    DWORD length = kLongestPath;
    if (QueryFullProcessImageNameW(process, 0, &image[0], &length)) {
      emit("{\"event\":\"image\",\"pid\":" + std::to_string(entry.th32ProcessID) +
           ",\"path\":" + jsonString(image.substr(0, length)) + "}");
    }
    CloseHandle(process);
  }
  CloseHandle(snapshot);
  return 0;
}
