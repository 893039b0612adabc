#include "main/virtual_store.h"

namespace {

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string virtualStorePathOf(const std::string& path, const std::string& localAppData) {
  const bool hasDrive = path.size() > 3 && isAsciiLetter(path[0]) && path[1] == ':' &&
                        (path[2] == '\\' || path[2] == '/');
  if (!hasDrive || localAppData.empty()) return std::string();
  // The system gives its folders without a trailing backslash; one is not
  // cut here, as in Shift-JIS its byte may end a two-byte character.
  return localAppData + "\\VirtualStore" + path.substr(2);
}

bool virtualCopyIsTheSave(FileStamp originalSave, FileStamp virtualSave, FileStamp virtualBackup) {
  const FileStamp copy = virtualSave.present ? virtualSave : virtualBackup;
  if (!copy.present) return false;
  return !originalSave.present || copy.lastWrite >= originalSave.lastWrite;
}
