// Windows hands a program its command line as UTF-16, which holds every file
// name; the ANSI arguments of main would lose those that the system's code
// page cannot spell (Japanese on a Western system, "ë" on a Japanese one),
// or turn them into other names. The tool works in UTF-8 from here on, and
// so does the disk seam it shares with the updater.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "main/wide_text-win32.h"
#include "savefile/disk.h"
#include "tool_main.h"

int wmain(int argc, wchar_t** argv) {
  DiskPathCodePage = CP_UTF8;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(narrowOf(argv[i], std::wcslen(argv[i]), CP_UTF8));
  return runToolMain(args);
}
