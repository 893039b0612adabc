#include <windows.h>

#include <vector>

#include "file_paths.h"

namespace {

bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  // No access asked: the file may be open elsewhere, even without sharing.
  const HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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
  // The system finds the file part in the ANSI code page, so a second byte
  // 0x5C of a double-byte character is not taken for a separator.
  std::vector<char> full(MAX_PATH);
  char* filePart = nullptr;
  DWORD length =
      GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), &filePart);
  if (length >= full.size()) {
    full.resize(length + 1);
    length =
        GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), &filePart);
  }
  if (length == 0 || length >= full.size() || !filePart) return "";
  // The folder with the separator before the file part, which the system put there.
  const std::string folder(full.data(), static_cast<size_t>(filePart - full.data()));
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "";
  // Named as it was given, where the given path ends with the same file part.
  const std::string file(filePart);
  if (path.size() > file.size() &&
      path.compare(path.size() - file.size(), file.size(), file) == 0) {
    return path.substr(0, path.size() - file.size() - 1);
  }
  return folder.size() > 3 ? folder.substr(0, folder.size() - 1) : folder;
}
