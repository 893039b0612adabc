#include "main/folder_spelling-win32.h"

#include <windows.h>

#include "main/folder_paths.h"

namespace {

// Both calls say how many units they need, NUL included, when the buffer is
// too small, and how many they wrote, NUL excluded, when it was not. The
// answer may grow between two calls (the current directory changed), hence
// the loop.
template <typename Call>
std::wstring spellingFrom(Call call) {
  std::wstring spelling(MAX_PATH, L'\0');
  for (;;) {
    const DWORD units = call(&spelling[0], static_cast<DWORD>(spelling.size()));
    if (units == 0) return std::wstring();
    if (units < spelling.size()) {
      spelling.resize(units);
      return spelling;
    }
    spelling.assign(units, L'\0');
  }
}

}  // namespace

std::wstring longFullPathOf(const std::wstring& path) {
  if (path.empty()) return std::wstring();
  const std::wstring full = spellingFrom([&path](wchar_t* buffer, DWORD units) {
    return GetFullPathNameW(path.c_str(), units, buffer, nullptr);
  });
  if (full.empty()) return full;
  const std::wstring longSpelling = spellingFrom([&full](wchar_t* buffer, DWORD units) {
    return GetLongPathNameW(full.c_str(), buffer, units);
  });
  return longSpelling.empty() ? full : longSpelling;
}

bool samePathIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool liesInsideFolderAsSpelt(const std::wstring& path, const std::wstring& folder) {
  const std::wstring fullPath = longFullPathOf(path);
  const std::wstring fullFolder = longFullPathOf(folder);
  if (fullPath.empty() || fullFolder.empty()) return false;
  return liesInsideFolder(fullPath, fullFolder, samePathIgnoringCase);
}
