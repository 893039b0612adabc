/*
 * Converts between UTF-8 and UTF-16, each way in two calls: the first measures, the second fills a
 * string of that size.
 */
#include "wide_text-win32.h"

#include <windows.h>

std::wstring wideOfUtf8(const std::string& utf8) {
  const int bytes = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
  // Empty input ends here too, since the call returns 0 for a zero length.
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, &wide[0], units);
  return wide;
}

std::string utf8OfWide(const wchar_t* wide, size_t units) {
  const int count = static_cast<int>(units);
  // With an explicit length, wide needs no terminating null.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, count, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
}
