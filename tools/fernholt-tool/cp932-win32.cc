/*
 * Goes from code page 932 through UTF-16 to UTF-8, appending only when both steps succeed.
 */
#include <windows.h>

#include "cp932.h"
#include "main/sjis.h"

bool appendCp932CharAsUtf8(const char* bytes, size_t length, std::string* utf8) {
  if (length == 0 || length > 2) return false;
  wchar_t wide[2];
  // Without MB_ERR_INVALID_CHARS an invalid byte would be dropped or replaced rather than make the
  // call fail.
  const int wideLength = MultiByteToWideChar(kCodePageShiftJis, MB_ERR_INVALID_CHARS, bytes,
                                             static_cast<int>(length), wide, 2);
  if (wideLength <= 0) return false;
  char out[8];
  const int outLength =
      WideCharToMultiByte(CP_UTF8, 0, wide, wideLength, out, sizeof out, nullptr, nullptr);
  if (outLength <= 0) return false;
  utf8->append(out, static_cast<size_t>(outLength));
  return true;
}
