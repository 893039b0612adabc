#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console.h"

namespace {

UINT ConsoleCodePageBefore = 0;

void restoreConsoleCodePage() { SetConsoleOutputCP(ConsoleCodePageBefore); }

}  // namespace

void prepareConsole() {
  // A scrambled list written to standard output must keep its line endings,
  // and text output is the same bytes as on every other platform.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  // The console's code page belongs to the whole console window: put it back
  // when the tool ends.
  ConsoleCodePageBefore = GetConsoleOutputCP();
  if (ConsoleCodePageBefore != 0 && ConsoleCodePageBefore != CP_UTF8 &&
      SetConsoleOutputCP(CP_UTF8)) {
    std::atexit(restoreConsoleCodePage);
  }
}

std::string printableArgument(const std::string& argument) {
  if (argument.empty()) return argument;
  const int bytes = static_cast<int>(argument.size());
  const int units = MultiByteToWideChar(CP_ACP, 0, argument.data(), bytes, nullptr, 0);
  if (units <= 0) return argument;
  std::vector<wchar_t> wide(static_cast<size_t>(units));
  MultiByteToWideChar(CP_ACP, 0, argument.data(), bytes, wide.data(), units);
  const int utf8Bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (utf8Bytes <= 0) return argument;
  std::string utf8(static_cast<size_t>(utf8Bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &utf8[0], utf8Bytes, nullptr, nullptr);
  return utf8;
}
