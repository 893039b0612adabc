// The Windows-side half of the end-to-end tests. It runs under Wine beside the
// updater: sets the registry value the updater reads, starts the updater,
// answers its message boxes as a user would and reports what they showed, and
// holds files open as a running game would.
//
//   wine_test_driver COMMAND ARGS... [--then COMMAND ARGS...]...
//
//   reg-clear                 delete HKCU\Software\VORLANE\Fernholt
//   reg-key-only              that key, without INSTALLDIR
//   reg-set-sz HEX            INSTALLDIR = the bytes and a NUL, REG_SZ
//   reg-set-expand HEX        the same as REG_EXPAND_SZ
//   reg-set-hex TYPE HEX      exactly these bytes (TYPE: sz, expand_sz, binary,
//                             dword, multi_sz, none or a number)
//   reg-get                   report INSTALLDIR as RegQueryValueExA gives it
//   run EXE [--cwd DIR] [--timeout-ms N] [--answer-after-ms N]
//           [--trace-calls 1] [--kill-before-call API:N]
//           [--pause-before-call API:N --pause-file FILE]
//        the last three run EXE under the debugger, with a breakpoint on each
//        watched call of its disk layer (driver/disk_calls.h): a "call" line
//        for each (API:N, the Nth call of API, and its path arguments in
//        hex), a kill just before the one named, whatever the machine's
//        load, or a pause just before it: FILE is made, and the run goes on
//        once the test removes it
//   run-many N EXE [--cwd DIR] [--timeout-ms N]
//   attach NAME [--timeout-ms N]   answer the boxes of a process started elsewhere
//   hold PATH none|read|readwrite|all --ready FILE [--until FILE] [--seconds N]
//        [--access read|readwrite]
//   hold-mutex NAME --ready FILE [--seconds N]
//        own the named mutex, as a run holding the save's lock does, until
//        killed (or N seconds pass: it then ends without releasing it)
//   hold-for PATH SHARE MS    open PATH now and let go MS later, while the
//                             commands after it run
//   attributes PATH [N]       set PATH's attributes to N, if given; report them
//   short-path PATH           report PATH's 8.3 spelling, GetShortPathNameW's
//   temp-path                 report the temporary folder, GetTempPathW's
//   images                    report the image of every process that can be
//                             asked for it, as the programs ask
//   scan FOLDER MS            from now on, open every file that appears in
//                             FOLDER as soon as it can be, for MS, as a virus
//                             scanner does
//
// Commands run in order and stop at the first that fails. Every report is one
// JSON object a line, pure ASCII: other characters are \u escapes, byte
// strings are hex. A run reports a "box" line per message box (caption, text,
// owner, visible buttons, whether an icon shows), a "window" line per other
// top-level window, and an "exit" line. Paths are taken from the wide command
// line, so Japanese names arrive intact; registry data is given as hex of its
// exact bytes.
//
// The commands live in driver/, one file per kind: registry.cc; run.cc, over
// boxes.cc (answering boxes) and kills.cc (aimed kills); holds.cc. This file
// reads the command line and hands each command to its function.
// windows.h must come before the other Windows headers.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "driver/command.h"
#include "driver/holds.h"
#include "driver/registry.h"
#include "driver/report.h"
#include "driver/run.h"
#include "driver/system_names.h"

namespace {

// --- dispatch ---------------------------------------------------------------

int runCommand(const std::wstring& name, const Args& args) {
  if (name == L"reg-clear" && args.empty()) return regClear();
  if (name == L"reg-key-only" && args.empty()) return regKeyOnly();
  if (name == L"reg-set-sz") return regSetString(REG_SZ, args);
  if (name == L"reg-set-expand") return regSetString(REG_EXPAND_SZ, args);
  if (name == L"reg-set-hex") return regSetHex(args);
  if (name == L"reg-get" && args.empty()) return regGet();
  if (name == L"run") return runOne(args);
  if (name == L"run-many") return runMany(args);
  if (name == L"attach") return attach(args);
  if (name == L"hold") return hold(args);
  if (name == L"hold-mutex") return holdMutex(args);
  if (name == L"hold-for") return holdFor(args);
  if (name == L"scan") return scan(args);
  if (name == L"attributes") return attributes(args);
  if (name == L"short-path") return shortPath(args);
  if (name == L"temp-path") return tempPath(args);
  if (name == L"images") return images(args);
  std::string ascii;
  for (const wchar_t c : name) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  return failure("unknown command or arguments: " + ascii);
}

}  // namespace

int main() {
  _setmode(_fileno(stdout), _O_BINARY);
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 2) return failure("usage: wine_test_driver COMMAND ARGS... [--then ...]");
  Args group;
  std::wstring name;
  for (int i = 1; i <= argc; ++i) {
    if (i == argc || std::wstring(argv[i]) == L"--then") {
      if (name.empty()) return failure("empty command");
      if (const int status = runCommand(name, group)) return status;
      name.clear();
      group.clear();
    } else if (name.empty()) {
      name = argv[i];
    } else {
      group.push_back(argv[i]);
    }
  }
  LocalFree(argv);
  return 0;
}
