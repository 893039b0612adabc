/*
 * Each conversion asks Windows for the size first, then fills a string of exactly that size; a
 * failure in either call gives an empty string, just as empty input does.
 */
#include "main/wide_text-win32.h"

#include <windows.h>

std::wstring wideOf(const char* bytes, size_t length, unsigned codePage, unsigned long flags) {
  const int count = static_cast<int>(length);
  // The explicit count leaves out a terminator: three ASCII bytes give three units.
  const int units = MultiByteToWideChar(codePage, flags, bytes, count, nullptr, 0);
  if (units <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  if (MultiByteToWideChar(codePage, flags, bytes, count, &wide[0], units) != units) {
    return std::wstring();
  }
  return wide;
}

std::wstring wideOf(const std::string& bytes, unsigned codePage, unsigned long flags) {
  return wideOf(bytes.data(), bytes.size(), codePage, flags);
}

std::string narrowOf(const wchar_t* wide, size_t units, unsigned codePage, bool exact) {
  const int count = static_cast<int>(units);
  const DWORD flags = exact ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL usedDefault = FALSE;
  // Windows rejects a non-null pointer here for UTF-8, so only exact passes one; otherwise
  // usedDefault stays FALSE.
  BOOL* const defaultSeen = exact ? &usedDefault : nullptr;
  const int bytes =
      WideCharToMultiByte(codePage, flags, wide, count, nullptr, 0, nullptr, defaultSeen);
  if (bytes <= 0 || usedDefault) return std::string();
  std::string narrow(static_cast<size_t>(bytes), '\0');
  if (WideCharToMultiByte(codePage, flags, wide, count, &narrow[0], bytes, nullptr, defaultSeen) !=
          bytes ||
      usedDefault) {
    return std::string();
  }
  return narrow;
}
