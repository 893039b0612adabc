#include <windows.h>

#include <string>

#include "main/program_folder.h"

namespace {

// The longest path Windows has, in UTF-16 units with its NUL: how deep a
// folder may be is for SetCurrentDirectoryW to say, not this buffer.
constexpr DWORD kLongestPathUnits = 32768;

}  // namespace

bool enterProgramFolder() {
  std::wstring path(kLongestPathUnits, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, &path[0], kLongestPathUnits);
  // 0 is a failure and a full buffer a truncated path: either could name
  // some other folder.
  if (length == 0 || length >= kLongestPathUnits) return false;
  const size_t folderLength = programFolderLength(path.c_str(), length);
  if (folderLength == 0) return false;
  path.resize(folderLength);
  return SetCurrentDirectoryW(path.c_str()) != 0;
}
