#include "main/folder_paths.h"

#include <algorithm>

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring withBackslashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// The length of path without its trailing separators.
size_t lengthWithoutSeparators(const std::wstring& path) {
  size_t length = path.size();
  while (length > 0 && isSeparator(path[length - 1])) --length;
  return length;
}

}  // namespace

bool liesInsideFolder(const std::wstring& path, const std::wstring& folder,
                      SamePathIgnoringCase samePath) {
  const size_t folderLength = lengthWithoutSeparators(folder);
  if (folderLength == 0) return false;
  // The folder's own name must end where the path has a separator, and
  // something must follow it.
  if (path.size() <= folderLength + 1 || !isSeparator(path[folderLength])) return false;
  return samePath(withBackslashes(path.substr(0, folderLength)),
                  withBackslashes(folder.substr(0, folderLength)));
}

bool isSameFolder(const std::wstring& a, const std::wstring& b, SamePathIgnoringCase samePath) {
  const size_t length = lengthWithoutSeparators(a);
  if (length == 0 || length != lengthWithoutSeparators(b)) return false;
  return samePath(withBackslashes(a.substr(0, length)), withBackslashes(b.substr(0, length)));
}
