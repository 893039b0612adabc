#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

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
