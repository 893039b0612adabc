#include "main/running_game.h"

namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::char_traits<wchar_t>::length(prefix), prefix) == 0;
}

// "X:", "\\server\share" and their "\\?\" spellings: folder has no trailing
// separator.
bool isRoot(std::wstring folder) {
  if (startsWith(folder, L"\\\\?\\UNC\\")) {
    folder = L"\\\\" + folder.substr(8);
  } else if (startsWith(folder, L"\\\\?\\")) {
    folder = folder.substr(4);
  }
  if (folder.size() == 2 && folder[1] == L':') return true;
  if (folder.size() < 2 || !isSeparator(folder[0]) || !isSeparator(folder[1])) return false;
  // A share's root until a separator follows the share's name.
  size_t separators = 0;
  for (size_t i = 2; i < folder.size(); ++i) separators += isSeparator(folder[i]) ? 1 : 0;
  return separators <= 1;
}

}  // namespace

bool installFolderIsChecked(const std::wstring& installFolder, const std::wstring& windowsFolder,
                            SamePathIgnoringCase samePath) {
  std::wstring folder = installFolder;
  while (!folder.empty() && isSeparator(folder.back())) folder.pop_back();
  if (folder.empty() || isRoot(folder)) return false;
  return !isSameFolder(folder, windowsFolder, samePath) &&
         !liesInsideFolder(windowsFolder, folder, samePath);
}
