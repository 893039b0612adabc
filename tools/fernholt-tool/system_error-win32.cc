/*
 * Turns a Windows error code into one line of words followed by the number.
 */
#include <windows.h>

#include "main/wide_text-win32.h"
#include "system_error.h"

std::string systemErrorWords(int systemError) {
  if (systemError == 0) return std::string();
  const DWORD code = static_cast<DWORD>(systemError);
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system stores the address of its own buffer in text, hence the cast;
  // LocalFree must release it.
  const DWORD units = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words = units > 0 ? narrowOf(text, units, CP_UTF8) : std::string("unknown error");
  if (text) LocalFree(text);
  // The system ends its sentence with a line break, and often a full stop.
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                            words.back() == '.')) {
    words.pop_back();
  }
  // For code 5, "Access is denied." and its line break become "Access is denied (error 5)".
  return words + " (error " + std::to_string(code) + ")";
}
