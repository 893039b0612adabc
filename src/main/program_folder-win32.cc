#include <windows.h>

#include <string>

#include "main/folder_paths.h"
#include "main/folder_spelling-win32.h"
#include "main/program_folder.h"

namespace {

// The longest path Windows has, in UTF-16 units with its NUL: how deep a
// folder may be is for SetCurrentDirectoryW to say, not this buffer.
constexpr DWORD kLongestPathUnits = 32768;

// The running executable's folder, as programFolderLength cuts it; empty
// when its path cannot be read in full, which could name some other folder.
std::wstring programFolder() {
  std::wstring path(kLongestPathUnits, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, &path[0], kLongestPathUnits);
  // 0 is a failure and a full buffer a truncated path.
  if (length == 0 || length >= kLongestPathUnits) return std::wstring();
  path.resize(programFolderLength(path.c_str(), length));
  return path;
}

}  // namespace

bool enterProgramFolder() {
  const std::wstring folder = programFolder();
  return !folder.empty() && SetCurrentDirectoryW(folder.c_str()) != 0;
}

bool programFolderIsTemporary() {
  const std::wstring folder = programFolder();
  wchar_t temp[MAX_PATH + 1];
  const DWORD units = GetTempPathW(MAX_PATH + 1, temp);
  if (folder.empty() || units == 0 || units > MAX_PATH) return false;
  const std::wstring tempFolder(temp, units);
  return liesInsideFolderAsSpelt(folder, tempFolder) ||
         isSameFolder(longFullPathOf(folder), longFullPathOf(tempFolder), samePathIgnoringCase);
}
