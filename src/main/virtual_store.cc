#include "main/virtual_store.h"

namespace {

bool isAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool hasDriveRoot(const std::wstring& path) {
  return path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == L':' &&
         (path[2] == L'\\' || path[2] == L'/');
}

std::wstring virtualStorePathOf(const std::wstring& path, const std::wstring& localAppData) {
  if (path.size() <= 3 || !hasDriveRoot(path) || localAppData.empty()) return std::wstring();
  // The system gives its folders without a trailing backslash.
  return localAppData + L"\\VirtualStore" + path.substr(2);
}

bool virtualCopyIsTheSave(FileStamp originalSave, FileStamp virtualSave, FileStamp virtualBackup) {
  const FileStamp copy = virtualSave.present ? virtualSave : virtualBackup;
  if (!copy.present) return false;
  return !originalSave.present || copy.lastWrite >= originalSave.lastWrite;
}

SaveCopyChoice chooseSaveCopy(FileStamp originalSave, FileStamp virtualSave,
                              FileStamp virtualBackup, bool copyOpenable) {
  if (!virtualSave.known || !virtualBackup.known) return SaveCopyChoice::kNeither;
  if (!virtualCopyIsTheSave(originalSave, virtualSave, virtualBackup)) {
    return SaveCopyChoice::kOriginal;
  }
  return copyOpenable ? SaveCopyChoice::kCopy : SaveCopyChoice::kNeither;
}
