#include <windows.h>

#include <cwchar>
#include <vector>

#include "file_paths.h"
#include "wide_text-win32.h"

namespace {

bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access asked: the file may be open elsewhere, even without sharing.
  const HANDLE handle = CreateFileW(wideOfUtf8(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool got = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return got;
}

}  // namespace

bool sameExistingFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first;
  BY_HANDLE_FILE_INFORMATION second;
  return fileIdentity(a, &first) && fileIdentity(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

std::string missingFolderOf(const std::string& path) {
  const std::wstring wide = wideOfUtf8(path);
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
  const std::string file = utf8OfWide(filePart, std::wcslen(filePart));
  if (path.size() > file.size() &&
      path.compare(path.size() - file.size(), file.size(), file) == 0) {
    return path.substr(0, path.size() - file.size() - 1);
  }
  const std::string shown = utf8OfWide(folder.data(), folder.size());
  return folder.size() > 3 ? shown.substr(0, shown.size() - 1) : shown;
}
