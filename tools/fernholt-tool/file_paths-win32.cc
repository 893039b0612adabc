#include <windows.h>

#include <cwchar>
#include <vector>

#include "file_paths.h"
#include "main/wide_text-win32.h"

std::string missingFolderOf(const std::string& path) {
  const std::wstring wide = wideOf(path, CP_UTF8);
  std::vector<wchar_t> full(MAX_PATH);
  wchar_t* filePart = nullptr;
  DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), &filePart);
  if (length >= full.size()) {
    full.resize(length + 1);
    length =
        GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), &filePart);
  }
  if (length == 0 || length >= full.size() || !filePart) return "";
  // The folder with the separator before the file part, which the system put there.
  const std::wstring folder(full.data(), static_cast<size_t>(filePart - full.data()));
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "";
  // Named as it was given, where the given path ends with the same file part.
  const std::string file = narrowOf(filePart, std::wcslen(filePart), CP_UTF8);
  if (path.size() > file.size() &&
      path.compare(path.size() - file.size(), file.size(), file) == 0) {
    return path.substr(0, path.size() - file.size() - 1);
  }
  const std::string shown = narrowOf(folder.data(), folder.size(), CP_UTF8);
  return folder.size() > 3 ? shown.substr(0, shown.size() - 1) : shown;
}
