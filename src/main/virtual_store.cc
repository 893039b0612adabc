#include "main/virtual_store.h"

#include <algorithm>

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring withBackslashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool liesInsideFolder(const std::wstring& path, const std::wstring& folder,
                      SamePathIgnoringCase samePath) {
  size_t folderLength = folder.size();
  while (folderLength > 0 && isSeparator(folder[folderLength - 1])) --folderLength;
  if (folderLength == 0) return false;
  // The folder's own name must end where the path has a separator, and
  // something must follow it.
  if (path.size() <= folderLength + 1 || !isSeparator(path[folderLength])) return false;
  return samePath(withBackslashes(path.substr(0, folderLength)),
                  withBackslashes(folder.substr(0, folderLength)));
}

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
